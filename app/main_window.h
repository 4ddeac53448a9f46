#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <wx/dc.h>

#include "views/about_view.h"
#include "views/browser_view.h"
#include "views/trends_view.h"
#include "store/catalog_location.h"
#include "store/replay_library.h"
#include "ui/custom_window.h"
#include "ui/tab_host.h"
#include "replay/replay.h"
#include "views/actions_view.h"
#include "views/build_view.h"
#include "views/graph_view.h"
#include "views/statistics_view.h"

namespace vantora {

// The program's one top-level window: the tab host with the pages, inset by 8 pixels, on a
// grey-white-grey background. It opens replays and has every page show the one opened.
class MainWindow : public CustomWindow {
public:
    // The Browser page reads its catalogue from `catalog_file` now and writes it back at the end;
    // the replay library lives in `library_file`.
    explicit MainWindow(std::filesystem::path catalog_file = default_catalog_path(),
                        std::filesystem::path library_file = default_library_path());

    using CustomWindow::create;
    // Builds the window, its tab host and the pages, then opens the replay asked for at start
    // (requested_replay) or else the remembered one. False when the window cannot be made.
    bool create();

    // Loads and analyses the replay at `path` (the path as given, also in the title), has every
    // page show it, remembers it and selects the Statistics page. Throws Replay::E when the file
    // cannot be read as a replay; the pages, the title, the remembered replay and the selected
    // page then stay as they were. A replay that opens although its checksums do not match is
    // said to be damaged, in a box once the window is idle.
    void open_replay(const std::string& path);

    // Ends the event loop.
    void on_destroy(wxWindow* hwnd) override;
    // Keeps the tab host 8 pixels inside the client area and repaints the whole background.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;
    void on_close(wxWindow* hwnd) override;
    bool handle_message(wxWindow* hwnd, wxEvent& event) override;
    // Paints the two vertical gradients: grey at the top to white at the middle to grey at the bottom.
    virtual bool on_erase_background(wxWindow* hwnd, wxDC& dc);
    // Runs when the event loop has nothing else to do.
    void on_idle();

    // Before the pages, which use it, so that it goes after them.
    ReplayLibrary library;
    // The pages come first, so that they are built first and destroyed last.
    GraphView graph_view;
    AboutView about_view;
    BrowserView browser_view;
    TrendsView trends_view;
    StatisticsView statistics_view;
    ActionsView actions_view;
    BuildView build_view;
    TabHost tab_host;
    // The replay the pages show.
    Replay replay;

    // The replay named when the program was started; set before create(). It was asked for, so a
    // failure to open it is reported, unlike one of the remembered replay.
    std::string requested_replay;

private:
    struct Page {
        DialogView* view;
        const char* label;
    };
    // The pages in tab order, with their labels.
    std::vector<Page> pages();
    // Opens the replay at start: true when one opened.
    bool open_start_replay();
    // Files dropped on the window open as if chosen in the open dialog.
    void accept_dropped_files();
};

// An open request of the Browser page: kind 0 opens the Browser's selected replay, kind 1 `path`
// (the file chosen in the open dialog); other kinds, and an empty path, open nothing. `context` is
// the MainWindow. A replay that cannot be opened is reported in a box and the window keeps showing
// what it showed.
void browser_open_callback(int kind, void* context, const std::string& path);

// An open request of the Trends page: opens `path` as the Browser does. `context` is the MainWindow.
void trends_open_callback(void* context, const std::string& path);

// Builds the main window, opening `requested_replay` (when not empty) instead of the remembered
// replay, shows it and runs the event loop until the window is closed. The window object is gone
// when this returns.
void run_main_window(const std::string& requested_replay = {});

}  // namespace vantora
