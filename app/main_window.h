#pragma once

#include <string>
#include <vector>

#include <wx/dc.h>

#include "app/about_view.h"
#include "ui/custom_window.h"
#include "ui/tab_host.h"
#include "replay/replay.h"
#include "views/statistics_view.h"

namespace vantora {

// The program's one top-level window: the tab host with the pages, inset by 8 pixels, on a
// grey-white-grey background.
class MainWindow : public CustomWindow {
public:
    MainWindow();

    using CustomWindow::create;
    // Builds the window, its tab host and the pages. False when the window cannot be made.
    bool create();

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

    // The pages come first, so that they are built first and destroyed last.
    AboutView about_view;
    StatisticsView statistics_view;
    TabHost tab_host;
    Replay replay;

private:
    struct Page {
        DialogView* view;
        const char* label;
    };
    // The pages in tab order, with their labels.
    std::vector<Page> pages();
};

// Builds the main window, shows it and runs the event loop until the window is closed. The
// window object is gone when this returns.
void run_main_window();

}  // namespace vantora
