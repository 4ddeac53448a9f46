// vantora_screenshot [--folder DIR] [--replay FILE] [--page NAME] OUTPUT.png
// Builds the program's main window as the program does (settings from the environment's store,
// the catalogue in $HOME), refreshes the Browser's catalogue from DIR, opens FILE as if named on
// the command line, selects the page NAME (Graph, Statistics, Actions, Build, Browser, Trends,
// About), waits until the window has settled and the report has loaded, and writes a picture of the
// window.
// scripts/screenshot runs it under Xvfb with a temporary home.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/main_window.h"
#include "app/settings_session.h"
#include "store/settings.h"
#include "ui/dialog_seams.h"
#include "ui/placeholder_windows.h"
#include "ui/resources.h"

namespace {

using namespace std::chrono_literals;

void pump_for(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(5ms);
    }
}

// Until the web view has shown the report file (or the time is up).
void wait_for_report(vantora::StatisticsView& page) {
    wxWebView* browser = page.html_view.browser.get();
    if (browser == nullptr) return;
    const wxString file = wxString::FromUTF8(std::filesystem::path(page.report_path()).filename().string());
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end && (browser->IsBusy() || !browser->GetCurrentURL().EndsWith(file))) {
        pump_for(20ms);
    }
}

bool select_page(vantora::MainWindow& window, const std::string& name) {
    wxNotebook* notebook = window.tab_host.tab_hwnd;
    for (std::size_t i = 0; notebook != nullptr && i < notebook->GetPageCount(); ++i) {
        if (notebook->GetPageText(i).utf8_string() == name) return window.tab_host.select_page(notebook->GetPage(i));
    }
    return false;
}

int usage() {
    std::fputs("usage: vantora_screenshot [--replay FILE] [--page NAME] OUTPUT.png\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, replay, page, output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--folder" || arg == "--replay" || arg == "--page") && i + 1 < argc) {
            (arg == "--folder" ? folder : arg == "--replay" ? replay : page) = argv[++i];
        } else if (!arg.starts_with("--") && output.empty()) {
            output = arg;
        } else {
            return usage();
        }
    }
    if (output.empty()) return usage();

    vantora::SettingsSession settings_session;
    vantora::register_window_classes();
    int toolkit_argc = 1;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkit_argc, argv)) {
        std::fputs("vantora_screenshot: no display\n", stderr);
        return 1;
    }
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr());
    if (!vantora::load_resources()) {
        std::fputs("vantora_screenshot: the dialog templates cannot be read\n", stderr);
        return 1;
    }
    // A box would wait for a person: it is told on stderr instead, and the picture shows the rest.
    vantora::dialog_seams().message_box = [](wxWindow*, const std::string& text, const std::string& caption, long) {
        std::fprintf(stderr, "vantora_screenshot: box \"%s\": %s\n", caption.c_str(), text.c_str());
        return wxOK;
    };

    int status = 0;
    {
        const char* home = std::getenv("HOME");
        vantora::MainWindow window(std::filesystem::path(home != nullptr ? home : ".") / "rodevedo.dat");
        window.requested_replay = replay;
        if (!window.create()) {
            std::fputs("vantora_screenshot: the main window cannot be made\n", stderr);
            return 1;
        }
        window.hwnd->Show();
        pump_for(300ms);
        if (!folder.empty()) {
            vantora::settings.folder = folder;
            window.browser_view.update_recent_folders();
            window.browser_view.run_scan(false);
        }
        if (!page.empty() && !select_page(window, page)) {
            std::fprintf(stderr, "vantora_screenshot: no page \"%s\"\n", page.c_str());
            status = 2;
        }
        wait_for_report(window.statistics_view);
        // The Trends page reads the library after the Refresh on a thread of its own.
        for (int wait = 0; wait < 200 && window.trends_view.refilling(); ++wait) pump_for(50ms);
        pump_for(700ms);

        window.hwnd->Update();
        const wxSize size = window.hwnd->GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC memory(bitmap);
            wxClientDC screen(window.hwnd);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        if (status == 0 && !bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(output), wxBITMAP_TYPE_PNG)) {
            std::fprintf(stderr, "vantora_screenshot: cannot write %s\n", output.c_str());
            status = 1;
        }
        window.hwnd->Destroy();
        pump_for(100ms);
    }
    wxEntryCleanup();
    return status;
}
