#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/window.h>

#include "app/dialog_seams.h"

namespace vantora::test {

// Lets the toolkit handle everything that is waiting: pending events, layout, painting.
void pump_events();

// Pumps events until `done` holds or about two seconds have passed; returns `done()`.
bool pump_until(const std::function<bool()>& done);

// The pixels of `window`'s client area as they are on the screen.
wxBitmap capture(wxWindow* window);

// A folder of its own for one test, removed with the object; XDG_CONFIG_HOME points into it
// while the object lives, so that the settings store is the test's.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The settings store file.
    std::filesystem::path settings_store() const;

private:
    std::filesystem::path path_;
    std::string old_config_home_;
    bool had_config_home_ = false;
};

// Replaces the program's dialogs for the life of the object.
class ScopedDialogs {
public:
    explicit ScopedDialogs(DialogSeams replacement);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    DialogSeams saved_;
};

// Dialogs that fail the running test when any of them is used.
DialogSeams failing_dialogs();

}  // namespace vantora::test
