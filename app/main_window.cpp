#include "app/main_window.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <utility>

#include <wx/app.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>

#include "app/replay_drop_target.h"
#include "platform/atomic_file.h"
#include "platform/registry_store.h"
#include "store/settings.h"
#include "ui/dialog_seams.h"
#include "ui/display_text.h"
#include "ui/mouse_capture.h"
#include "ui/resources.h"

namespace vantora {
namespace {

const wxColour gradient_grey(0x90, 0x90, 0x90);
const wxColour gradient_white(0xFF, 0xFF, 0xFF);
constexpr int inset = 8;
constexpr int template_font_points = 8;
constexpr std::uint32_t local_rate_window_seconds = 60;

// The load's message, and below it the file it was about.
void show_open_error(MainWindow& window, const std::string& message, const std::string& path) {
    message_box(window.hwnd, message + "\n" + path, "Vantora: error", wxICON_WARNING | wxOK);
}

// A replay whose sections do not match their checksums was changed after the game wrote it. It is
// shown all the same, and the user is told so once the window shows it.
void warn_of_damage(MainWindow& window, const std::string& path) {
    message_box(window.hwnd, "This replay is damaged: its figures may be wrong.\n" + path, "Vantora: warning",
                wxICON_WARNING | wxOK);
}

// The settings store and the catalogue are left as they are when they are read-only; the user is
// told once, at start, that what changes in this run will not be kept in them.
void warn_of_read_only_files(MainWindow& window) {
    std::string files;
    for (const std::filesystem::path& file : {registry_store_path(), window.browser_view.catalog.data_file()}) {
        if (file_is_read_only(file)) files += "\n" + file.string();
    }
    if (files.empty()) return;
    window.hwnd->CallAfter([&window, files] {
        message_box(window.hwnd, "These files are read-only and are left as they are, so this run's changes are not kept in them:" + files,
                    "Vantora: warning", wxICON_WARNING | wxOK);
    });
}

// An open the user asked for: a replay that cannot be read is reported, and the program goes on
// with what it showed.
void open_reporting_errors(MainWindow& window, const std::string& path) {
    if (path.empty()) return;
    try {
        window.open_replay(path);
    } catch (const Replay::E& error) {
        show_open_error(window, error.message(), path);
    }
}

}  // namespace

MainWindow::MainWindow(std::filesystem::path catalog_file, std::filesystem::path library_file)
    : library(std::move(library_file)), browser_view(std::move(catalog_file)) {
    browser_view.library = &library;
    trends_view.library = &library;
    window_class.class_name = "RODEVEDO_MAINWND_CLASS";
    window_class.icons = resource_icons(109);
    creation.style = wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN;
    creation.window_name = "Vantora";
}

std::vector<MainWindow::Page> MainWindow::pages() {
    return {
        {&graph_view, "Graph"},
        {&statistics_view, "Statistics"},
        {&actions_view, "Actions"},
        {&build_view, "Build"},
        {&browser_view, "Browser"},
        {&trends_view, "Trends"},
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
    browser_view.open_callback = browser_open_callback;
    browser_view.open_context = this;
    trends_view.open_callback = trends_open_callback;
    trends_view.open_context = this;
    // Every Refresh and Update changes the library the Trends page shows.
    browser_view.library_changed = [](void* window) { static_cast<MainWindow*>(window)->trends_view.refill(); };
    browser_view.library_context = this;
    accept_dropped_files();
    warn_of_read_only_files(*this);
    if (!open_start_replay()) tab_host.select_page(browser_view.hwnd);
    return true;
}

bool MainWindow::open_start_replay() {
    const bool requested = !requested_replay.empty();
    const std::string path = requested ? requested_replay : settings.recent_file;
    if (path.empty()) return false;
    try {
        open_replay(path);
        return true;
    } catch (const Replay::E& error) {
        // The remembered replay may be gone or damaged since: that is no news to report. It stays
        // remembered and is tried again next time. A requested one is reported once the window is
        // on the screen, so that the box has it behind it.
        if (requested) {
            hwnd->CallAfter([this, message = error.message(), path] { show_open_error(*this, message, path); });
        }
        return false;
    }
}

void MainWindow::open_replay(const std::string& path) {
    wxBusyCursor wait;
    // The file is read into a replay of its own, which takes the place of the shown one only once
    // it is complete: after a failed load the window's replay is still the one the pages show.
    Replay loaded;
    {
        MouseCapture capture(hwnd);
        // A file that cannot be opened goes in as a failed stream: the load says "Can't access file".
        std::ifstream stream(path, std::ios::binary);
        loaded.load(stream);
        loaded.analyse_actions();
        loaded.compute_local_rates(local_rate_window_seconds);
    }
    std::swap(replay, loaded);
    graph_view.update(replay);
    statistics_view.update(replay);
    actions_view.update(replay);
    build_view.update(replay);
    // A top-level window's label is its title.
    hwnd->SetLabel("Vantora: " + display_text(path));
    settings.recent_file = path;
    tab_host.select_page(statistics_view.hwnd);
    if (!replay.checksums_match) hwnd->CallAfter([this, path] { warn_of_damage(*this, path); });
}

void MainWindow::accept_dropped_files() {
    const auto open_dropped = [this](const std::string& path) { open_reporting_errors(*this, path); };
    hwnd->SetDropTarget(new ReplayDropTarget(open_dropped));
    // The web view takes drops itself, and would show the dropped file in place of the report.
    if (wxWebView* browser = statistics_view.html_view.browser.get()) {
        browser->SetDropTarget(new ReplayDropTarget(open_dropped));
    }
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

void MainWindow::on_close(wxWindow* hwnd) {
    // A scan repaints its progress from inside its own loop, where a close can come; the window
    // goes once the scan, which still uses it, has ended.
    if (browser_view.scanning()) {
        browser_view.close_after_scan([hwnd] { hwnd->Destroy(); });
        return;
    }
    hwnd->Destroy();
}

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

void browser_open_callback(int kind, void* context, const std::string& path) {
    auto& window = *static_cast<MainWindow*>(context);
    if (kind == BrowserView::open_selected_row) {
        open_reporting_errors(window, window.browser_view.selected_path());
    } else if (kind == BrowserView::open_chosen_file) {
        open_reporting_errors(window, path);
    }
}

void trends_open_callback(void* context, const std::string& path) {
    open_reporting_errors(*static_cast<MainWindow*>(context), path);
}

void run_main_window(const std::string& requested_replay) {
    MainWindow main_window;
    main_window.requested_replay = requested_replay;
    if (!main_window.create()) return;
    main_window.hwnd->Show();
    main_window.hwnd->Update();
    wxTheApp->OnRun();
}

}  // namespace vantora
