#pragma once

#include <functional>
#include <string>
#include <utility>

#include <wx/dnd.h>

namespace vantora {

// Takes files dragged onto a window from a file manager and hands on the first of them.
class ReplayDropTarget : public wxFileDropTarget {
public:
    using Handler = std::function<void(const std::string& path)>;
    explicit ReplayDropTarget(Handler handler) : handler_(std::move(handler)) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    Handler handler_;
};

}  // namespace vantora
