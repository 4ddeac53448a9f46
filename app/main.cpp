// Vantora: start-up and shut-down in order.
//   1. The arguments are read; --help and --version need nothing else, not even a display.
//   2. The name tables are compile-time constants: nothing to fill.
//   3. The settings are read (and written back at the very end, after everything else is gone).
//   4. The window classes of the dialog templates are registered.
//   5. The toolkit starts; without it the program says why and ends with a failure status.
//   6. The main window is built, shown, and the event loop runs until it is closed (by its close
//      button, or by SIGTERM or SIGINT); then the main window object is destroyed, its members in
//      reverse order.

#include <cstdio>
#include <string_view>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "app/close_on_signals.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/settings_session.h"
#include "ui/placeholder_windows.h"
#include "ui/resources.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const vantora::CommandLine command_line = vantora::parse_command_line(args);
    switch (command_line.action) {
        case vantora::CommandLine::Action::help:
            std::fputs(vantora::usage_text().c_str(), stdout);
            return 0;
        case vantora::CommandLine::Action::version:
            std::printf("%.*s\n", static_cast<int>(vantora::program_version.size()), vantora::program_version.data());
            return 0;
        case vantora::CommandLine::Action::usage_error:
            std::fprintf(stderr, "vantora: %s\n%s", command_line.error.c_str(), vantora::usage_text().c_str());
            return 2;
        case vantora::CommandLine::Action::run:
            break;
    }

    vantora::SettingsSession settings_session;
    vantora::register_window_classes();

    // The toolkit sees only the program's name: a replay's path is not one of its options.
    int toolkit_argc = 1;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(toolkit_argc, argv)) {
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
        vantora::run_main_window(vantora::absolute_replay_path(command_line.replay));
    }
    wxEntryCleanup();
    return 0;
}
