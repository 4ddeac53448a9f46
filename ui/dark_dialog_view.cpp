/*
 * Paints a dialog page black and colours its labels. Erase events go through handle_message to
 * on_erase_background, all others to DialogView. Label colours are set on the controls, so a new
 * answer from on_ctl_color_static shows only after refresh_static_colours.
 */
#include "ui/dark_dialog_view.h"

#include <wx/brush.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

namespace vantora {

bool DarkDialogView::create(wxWindow* parent) {
    if (!DialogView::create(parent)) return false;
    // The erase event is the toolkit's counterpart of painting the background by hand.
    hwnd->SetBackgroundStyle(wxBG_STYLE_ERASE);
    hwnd->SetBackgroundColour(*wxBLACK);
    // on_init_dialog has already run inside DialogView::create, so an overridden
    // on_ctl_color_static can use what it set up.
    refresh_static_colours();
    return true;
}

bool DarkDialogView::handle_message(wxWindow* hwnd, wxEvent& event) {
    if (event.GetEventType() == wxEVT_ERASE_BACKGROUND) {
        auto& erase = static_cast<wxEraseEvent&>(event);
        return erase.GetDC() != nullptr && on_erase_background(hwnd, *erase.GetDC());
    }
    return DialogView::handle_message(hwnd, event);
}

wxColour DarkDialogView::on_ctl_color_static(wxWindow*, wxWindow*) { return *wxWHITE; }

bool DarkDialogView::on_erase_background(wxWindow* hwnd, wxDC& dc) {
    const wxBrush old = dc.GetBrush();
    dc.SetBrush(*wxBLACK_BRUSH);
    // The pen draws a rectangle's outline; a transparent one leaves just the fill.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxRect(hwnd->GetClientSize()));
    dc.SetBrush(old);
    return true;
}

void DarkDialogView::refresh_static_colours() {
    for (wxWindow* child : hwnd->GetChildren()) {
        // dynamic_cast, not wxDynamicCast: that one casts down before it checks the kind.
        if (dynamic_cast<wxStaticText*>(child) != nullptr || dynamic_cast<wxCheckBox*>(child) != nullptr) {
            child->SetForegroundColour(on_ctl_color_static(hwnd, child));
            child->Refresh();
        }
    }
}

}  // namespace vantora
