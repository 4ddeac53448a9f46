#pragma once

#include <cstdio>

#include "platform/registry_store.h"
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
// A process that ends abnormally saves nothing, and a read-only store file is left as it is, with a
// warning on standard error.
class SettingsSession {
public:
    SettingsSession() { settings.load(); }
    ~SettingsSession()
    {
        if (settings.save().read_only())
            std::fprintf(stderr, "vantora: the settings file '%s' is read-only: it was left as it is\n",
                         registry_store_path().c_str());
    }
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;
};

}  // namespace vantora
