#pragma once

#include <wx/gauge.h>

namespace vantora {

// A progress bar whose bar fills the height it is given, as a native bar does elsewhere. GTK
// draws its bar as a line of the theme's few pixels in the middle of that height, which next to
// buttons of the same height reads as a rule rather than a bar.
class ProgressBar : public wxGauge {
public:
    ProgressBar();

private:
    void on_size(wxSizeEvent& event);

    // The height the bar was last styled for.
    int styled_height_ = -1;

    wxDECLARE_DYNAMIC_CLASS(ProgressBar);
};

}  // namespace vantora
