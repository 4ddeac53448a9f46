#pragma once

#include <wx/window.h>

#include "ui/window.h"

namespace vantora {

// A page or dialog made from a dialog template of the resources (resources/<dialog_id>.xrc):
// controls at their template positions, in dialog units, with the template's ids.
//
// How a page is written:
//   class StatisticsView : public DialogView {
//       int dialog_id() const override { return 108; }
//       bool on_init_dialog(wxWindow* hwnd) override {
//           placeholder = control<wxWindow>(1018);    // the template's control 1018
//           ...
//           return true;
//       }
//       void on_size(wxWindow* hwnd, int type, int width, int height) override;   // client size
//       void on_command(wxWindow* hwnd, int id, wxWindow* control, int code) override;
//   };
// The events of the page's controls reach the page's handlers with the control's id and the
// codes of window.h (BN_CLICKED, CBN_SELCHANGE, LVN_COLUMNCLICK, LVN_ITEMACTIVATE). Unhandled
// events get the toolkit's default work.
class DialogView : public Window {
public:
    DialogView();

    // Creates the window from the template `dialog_id` under `parent`, then calls
    // on_init_dialog. False when the template cannot be loaded; hwnd then stays null.
    virtual bool create(wxWindow* parent);

    // Called once, when every control of the template exists. The result is kept for the
    // template's sake and not used.
    virtual bool on_init_dialog(wxWindow* hwnd);

    // The id of the page's dialog template.
    virtual int dialog_id() const = 0;

    // The template's control `id` when it is a T; null when there is none or it is of another kind.
    template <class T>
    T* control(int id) const {
        return hwnd == nullptr ? nullptr : dynamic_cast<T*>(hwnd->FindWindow(id));
    }
};

}  // namespace vantora
