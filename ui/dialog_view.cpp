/*
 * Loads a page's template and binds its window before on_init_dialog runs, because control finds
 * the controls through hwnd.
 */
#include "ui/dialog_view.h"

#include "ui/resources.h"

namespace vantora {

DialogView::DialogView() : Window(true) {}

bool DialogView::create(wxWindow* parent) {
    wxWindow* window = load_dialog_template(dialog_id(), parent);
    if (window == nullptr) return false;
    bind(window);
    on_init_dialog(window);
    return true;
}

bool DialogView::on_init_dialog(wxWindow*) { return true; }

}  // namespace vantora
