// Vantora: start-up and shut-down in order.
//   1. The name tables are compile-time constants: nothing to fill.
//   2. The settings are read (and written back at the very end, after everything else is gone).
//   3. The window classes of the dialog templates are registered.
//   4. The toolkit starts; without it the program says why and ends with a failure status.
//   5. The main window is built, shown, and the event loop runs until it is closed (by its close
//      button, or by SIGTERM or SIGINT); then the main window object is destroyed, its members in
//      reverse order.

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>

#include "app/close_on_signals.h"
#include "app/main_window.h"
#include "ui/placeholder_windows.h"
#include "ui/resources.h"
#include "app/settings_session.h"

int main(int argc, char** argv) {
    vantora::SettingsSession settings_session;
    vantora::register_window_classes();

    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fputs("vantora: the window system cannot be started (is a display available? check DISPLAY)\n", stderr);
        return 1;
    }
    if (!vantora::load_resources()) {
        std::fputs("vantora: the program's dialog templates cannot be read\n", stderr);
        wxEntryCleanup();
        return 1;
    }
    {
        vantora::CloseOnSignals close_on_signals;
        vantora::run_main_window();
    }
    wxEntryCleanup();
    return 0;
}
