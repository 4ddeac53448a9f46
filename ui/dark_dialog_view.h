#pragma once

#include <wx/colour.h>
#include <wx/dc.h>

#include "ui/dialog_view.h"

namespace vantora {

// A dialog page on black: its background is painted black and the labels of its static texts
// and check boxes are drawn in the colour on_ctl_color_static gives (white unless overridden),
// on a transparent background.
class DarkDialogView : public DialogView {
public:
    bool create(wxWindow* parent) override;
    bool handle_message(wxWindow* hwnd, wxEvent& event) override;

    // The label colour of `control`, a static text or check box of this dialog.
    virtual wxColour on_ctl_color_static(wxWindow* hwnd, wxWindow* control);
    // Paints the background; true when it was painted.
    virtual bool on_erase_background(wxWindow* hwnd, wxDC& dc);

protected:
    // Asks on_ctl_color_static again for every label, for a dialog whose label colours change
    // (the toolkit keeps a label's colour instead of asking at every paint).
    void refresh_static_colours();
};

}  // namespace vantora
