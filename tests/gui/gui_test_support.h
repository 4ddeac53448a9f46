#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/window.h>

#include "ui/dialog_seams.h"
#include "ui/model_list.h"
#include "tests/support/file_fixtures.h"

namespace vantora::test {

// Lets the toolkit handle everything that is waiting: pending events, layout, painting.
void pump_events();

// Pumps events until `done` holds or `timeout` has passed; returns `done()`.
bool pump_until(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(2));

// Sets `box` to `ticked` and sends its page the event of a user's click on it.
void click_box(wxCheckBox* box, bool ticked);

// Selects `item` of `combo` and sends its page the event of a user's pick.
void pick(wxChoice* combo, int item);

// The pixels of `window`'s client area as they are on the screen.
wxBitmap capture(wxWindow* window);

// The text ink in an area of a picture: how many pixels are clearly red, how many dark and how
// many light.
struct Ink {
    int red = 0;
    int dark = 0;
    int light = 0;
};
Ink ink_in(const wxImage& image, const wxRect& area);

// Every cell of a report list, row by row, as the program's bytes.
std::vector<std::vector<std::string>> list_texts(wxListCtrl* list);
// What list_colours gives for a row that takes the theme's text colour.
inline constexpr std::uint32_t theme_colour = 0xFFFFFFFFu;
// The text colour that the list's model gives each row; theme_colour where it leaves the theme's.
std::vector<std::uint32_t> list_colours(const ModelListCtrl* list);

// The pixels of `image` inside `area` whose every channel is within `tolerance` of `colour`
// (0x00BBGGRR).
int pixels_near(const wxImage& image, const wxRect& area, std::uint32_t colour, int tolerance);

// Sends the toolkit's messages (GTK, GDK, GLib) through the tests' own writer, which passes them on
// to the standard error unless a ToolkitWarnings is catching them. Called once, before the toolkit
// starts.
void catch_toolkit_messages();

// The toolkit's warnings and critical messages while the object lives, caught instead of printed.
class ToolkitWarnings {
public:
    ToolkitWarnings();
    ~ToolkitWarnings();
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;

    // Each as "Domain-LEVEL: message".
    const std::vector<std::string>& messages() const { return messages_; }
    void keep(std::string message) { messages_.push_back(std::move(message)); }

private:
    ToolkitWarnings* outer_;
    std::vector<std::string> messages_;
};

// A fixture whose tests put their windows in a shown frame at the top left of the screen (so that
// what they paint can be captured); the frame, with whatever is left in it, goes after each test.
class FrameTest : public testing::Test {
protected:
    explicit FrameTest(wxSize size = wxSize(800, 600)) : size_(size) {}
    void SetUp() override;
    void TearDown() override;

    wxFrame* frame_ = nullptr;

private:
    wxSize size_;
};

// A folder of its own for one test, removed with the object; XDG_CONFIG_HOME and XDG_DATA_HOME
// point into it while the object lives, so that the settings store and the library are the test's.
class TemporaryHome {
public:
    TemporaryHome();

    const std::filesystem::path& path() const { return folder_.path(); }
    // The settings store file.
    std::filesystem::path settings_store() const;

private:
    TempFolder folder_;
    ScopedEnv config_home_;
    ScopedEnv data_home_;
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

// While the object lives, modal dialogs of the toolkit are shown for real (a test that ends them
// itself) instead of failing the test.
class ShownModalDialogs {
public:
    ShownModalDialogs();
    ~ShownModalDialogs();
    ShownModalDialogs(const ShownModalDialogs&) = delete;
    ShownModalDialogs& operator=(const ShownModalDialogs&) = delete;

    // Whether one is alive.
    static bool allowed();
};

// Dialogs that fail the running test when any of them is used.
DialogSeams failing_dialogs();

// The program itself, started in the background with `args`, in this process's environment with
// the `environment` entries ("NAME=value") in place of its own, and with the default actions of
// SIGTERM and SIGINT whatever this process does with them. Killed with the object if still running.
class ProgramProcess {
public:
    ProgramProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int number);
    // Waits until the program ends, at most `timeout`; its wait status, or nothing when it is still
    // running then (it is killed).
    std::optional<int> wait(std::chrono::seconds timeout);

private:
    pid_t pid_ = 0;
};

}  // namespace vantora::test
