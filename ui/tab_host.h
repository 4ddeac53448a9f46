#pragma once

#include <string>
#include <vector>

#include <wx/notebook.h>

#include "ui/custom_window.h"
#include "ui/dialog_view.h"

namespace vantora {

// Shows one page per tab. The pages are children of the notebook inside the host; the page of
// the selected tab is shown, every other page is hidden.
class TabHost : public CustomWindow {
public:
    TabHost();

    bool create(wxWindow* parent) override;
    // Creates `page` in the notebook and gives it a tab at the end. The first page added is
    // shown at once; later pages stay hidden until chosen. False when the page cannot be made.
    bool add_page(DialogView& page, const std::string& label);
    // Shows the page of the selected tab and hides the one shown before.
    virtual void show_selected();
    // Selects the tab of the page whose window is `page`; false, changing nothing, when no page has it.
    bool select_page(wxWindow* page);

    // Fills the host with the notebook and moves every page, hidden ones too, to its display area.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;
    // A tab chosen by the user shows its page.
    long on_notify(wxWindow* hwnd, int id, const NotifyHeader& header) override;

    // The notebook; null until created.
    wxNotebook* tab_hwnd = nullptr;
    // The page shown now; null until the first page is shown.
    DialogView* current_page = nullptr;

private:
    // The notebook's page area for a notebook of `size`.
    wxRect display_area(wxSize size) const;

    // Page i sits on tab i; tabs are never removed.
    std::vector<DialogView*> pages_;
};

}  // namespace vantora
