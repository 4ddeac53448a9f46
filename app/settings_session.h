#pragma once

#include "store/settings.h"

namespace vantora {

// The settings' lifetime in the program: the program's main holds one of these as its very first
// local, so the settings are read before anything else runs and written back after everything
// else, the main window and its catalogue included, is gone:
//
//     int main(int argc, char** argv)
//     {
//         vantora::SettingsSession settings_session;
//         return wxEntry(argc, argv);
//     }
//
// A process that ends abnormally saves nothing.
class SettingsSession {
public:
    SettingsSession() { settings.load(); }
    ~SettingsSession() { settings.save(); }
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;
};

}  // namespace vantora
