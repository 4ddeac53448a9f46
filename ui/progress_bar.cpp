#include "ui/progress_bar.h"

#include <algorithm>

#include <wx/string.h>

namespace vantora {

wxIMPLEMENT_DYNAMIC_CLASS(ProgressBar, wxGauge);

ProgressBar::ProgressBar() { Bind(wxEVT_SIZE, &ProgressBar::on_size, this); }

void ProgressBar::on_size(wxSizeEvent& event) {
    event.Skip();
#ifdef __WXGTK3__
    // The trough and the bar inside it take their height from the style, so the style is given
    // the control's height less the trough's border. Each height gets a style of its own, and the
    // bar is sized once in the template, so few are ever made.
    const int height = event.GetSize().y;
    if (height == styled_height_ || height <= 0) return;
    styled_height_ = height;
    const int inner = std::max(height - 2, 1);
    GTKApplyCssStyle(wxString::Format("progressbar trough, progressbar progress { min-height: %dpx; }", inner).utf8_str());
#endif
}

}  // namespace vantora
