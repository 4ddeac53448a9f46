#include "app/main_window.h"

#include <algorithm>
#include <string_view>

#include <wx/app.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>

#include "ui/resources.h"

namespace vantora {
namespace {

const wxColour gradient_grey(0x90, 0x90, 0x90);
const wxColour gradient_white(0xFF, 0xFF, 0xFF);
constexpr int inset = 8;
constexpr int template_font_points = 8;

}  // namespace

MainWindow::MainWindow() {
    window_class.class_name = "RODEVEDO_MAINWND_CLASS";
    window_class.icons = resource_icons(109);
    creation.style = wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN;
    creation.window_name = "Vantora";
}

std::vector<MainWindow::Page> MainWindow::pages() {
    return {
        {&statistics_view, "Statistics"},
        {&about_view, "About"},
    };
}

bool MainWindow::create() {
    if (!CustomWindow::create(nullptr)) return false;
    // The background is painted on the erase event, and the idle event is the loop's idle time.
    hwnd->SetBackgroundStyle(wxBG_STYLE_ERASE);
    hwnd->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        on_idle();
        event.Skip();
    });
    // The templates' font, which also sets the size of their dialog units.
    hwnd->SetFont(wxFontInfo(template_font_points));
    // Without the tab host the window stays, empty, on its background.
    if (!tab_host.create(hwnd)) return true;
    const std::vector<Page> list = pages();
    wxSize largest_page;
    for (const Page& page : list) {
        if (tab_host.add_page(*page.view, page.label)) largest_page.IncTo(page.view->hwnd->GetSize());
    }
    // The toolkit's default size is too small for the pages: the window starts at three quarters
    // of the screen, and never smaller than its largest page needs.
    const wxSize host = tab_host.tab_hwnd->CalcSizeFromPage(largest_page);
    wxSize initial(host.x + 2 * inset, host.y + 2 * inset);
    const wxRect screen = wxGetClientDisplayRect();
    initial.IncTo(wxSize(screen.width * 3 / 4, screen.height * 3 / 4));
    hwnd->SetClientSize(initial);
    hwnd->Centre();
    tab_host.hwnd->Show();
    const wxSize client = hwnd->GetClientSize();
    on_size(hwnd, SIZE_RESTORED, client.x, client.y);
    // The Browser page is the one shown at start, once there is one.
    for (const Page& page : list) {
        if (std::string_view(page.label) == "Browser") tab_host.select_page(page.view->hwnd);
    }
    return true;
}

void MainWindow::on_destroy(wxWindow*) { wxTheApp->ExitMainLoop(); }

void MainWindow::on_size(wxWindow* hwnd, int, int width, int height) {
    // A window smaller than the margins gives an empty tab host: to the toolkit -1 is "default
    // size", and below that GTK complains.
    if (tab_host.hwnd != nullptr) {
        tab_host.hwnd->SetSize(inset, inset, std::max(width - 2 * inset, 0), std::max(height - 2 * inset, 0));
    }
    hwnd->Refresh(true);
}

void MainWindow::on_close(wxWindow* hwnd) { hwnd->Destroy(); }

bool MainWindow::handle_message(wxWindow* hwnd, wxEvent& event) {
    if (event.GetEventType() == wxEVT_ERASE_BACKGROUND) {
        auto& erase = static_cast<wxEraseEvent&>(event);
        return erase.GetDC() != nullptr && on_erase_background(hwnd, *erase.GetDC());
    }
    return CustomWindow::handle_message(hwnd, event);
}

bool MainWindow::on_erase_background(wxWindow* hwnd, wxDC& dc) {
    const wxSize client = hwnd->GetClientSize();
    // The middle is the integer half of the height; the lower half takes the odd pixel.
    const int middle = client.y >> 1;
    dc.GradientFillLinear(wxRect(0, 0, client.x, middle), gradient_grey, gradient_white, wxSOUTH);
    dc.GradientFillLinear(wxRect(0, middle, client.x, client.y - middle), gradient_white, gradient_grey, wxSOUTH);
    return true;
}

void MainWindow::on_idle() {}

void run_main_window() {
    MainWindow main_window;
    if (!main_window.create()) return;
    main_window.hwnd->Show();
    main_window.hwnd->Update();
    wxTheApp->OnRun();
}

}  // namespace vantora
