#include "ui/tab_host.h"

#include <algorithm>

namespace vantora {

TabHost::TabHost() {
    window_class.class_name = "TAB_CLASS";
    creation.style = wxCLIP_CHILDREN;
}

bool TabHost::create(wxWindow* parent) {
    if (!CustomWindow::create(parent)) return false;
    auto* notebook = new wxNotebook();
    if (!notebook->Create(hwnd, wxID_ANY, wxPoint(0, 0), wxSize(0, 0), wxCLIP_CHILDREN)) {
        delete notebook;
        hwnd->Destroy();
        // As for any window that cannot be made: no window is left to reach.
        hwnd = nullptr;
        return false;
    }
    tab_hwnd = notebook;
    return true;
}

bool TabHost::add_page(DialogView& page, const std::string& label) {
    if (tab_hwnd == nullptr || !page.create(tab_hwnd)) return false;
    // The notebook hides every page but the selected one itself; a page hidden by hand before
    // it is inserted could never be selected.
    if (!tab_hwnd->InsertPage(tab_hwnd->GetPageCount(), page.hwnd, wxString::FromUTF8(label), false)) {
        return false;
    }
    pages_.push_back(&page);
    if (pages_.size() == 1) show_selected();
    return true;
}

void TabHost::show_selected() {
    if (tab_hwnd == nullptr) return;
    const int selected = tab_hwnd->GetSelection();
    if (selected < 0 || static_cast<std::size_t>(selected) >= pages_.size()) return;
    DialogView* page = pages_[static_cast<std::size_t>(selected)];
    // The notebook has hidden the page shown before as its selection moved.
    current_page = page;
    page->hwnd->Show();
}

bool TabHost::select_page(wxWindow* page) {
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        if (pages_[index]->hwnd == page) {
            // ChangeSelection, unlike SetSelection, sends no page-change event.
            tab_hwnd->ChangeSelection(index);
            show_selected();
            return true;
        }
    }
    return false;
}

void TabHost::on_size(wxWindow*, int, int width, int height) {
    if (tab_hwnd == nullptr) return;
    tab_hwnd->SetSize(0, 0, width, height);
    const wxRect area = display_area(wxSize(width, height));
    for (DialogView* page : pages_) page->hwnd->SetSize(area);
}

long TabHost::on_notify(wxWindow*, int, const NotifyHeader& header) {
    if (header.code == TCN_SELCHANGE) show_selected();
    return 0;
}

wxRect TabHost::display_area(wxSize size) const {
    // The notebook's frame around a page: its sides are even, the tabs sit on top.
    const wxSize frame = tab_hwnd->CalcSizeFromPage(wxSize(0, 0));
    const int side = frame.x / 2;
    // A notebook smaller than its frame gives its pages an empty area, never a negative one.
    return wxRect(side, frame.y - side, std::max(size.x - frame.x, 0), std::max(size.y - frame.y, 0));
}

}  // namespace vantora
