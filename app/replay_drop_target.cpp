#include "app/replay_drop_target.h"

#include "ui/display_text.h"

namespace vantora {

bool ReplayDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (files.empty()) return false;
    // One replay is shown at a time: of several files, the first is opened.
    handler_(text_bytes(files[0]));
    return true;
}

}  // namespace vantora
