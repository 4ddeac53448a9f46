/*
 * Drives real windows from the tests and guards what the tests may change in the process. Its
 * helpers send a control the event a user's action would send, run the event loop until the
 * toolkit has caught up, and then read back list cells, colours or screen pixels. The scoped
 * objects save a piece of process-wide state (the log capture, the dialog functions, the modal
 * counter) when made and put it back when destroyed, so nested ones must end in reverse order.
 * Another part starts the program as a child process, signals it and collects its wait status.
 */
#include "tests/gui/gui_test_support.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include "ui/display_text.h"

extern char** environ;

namespace vantora::test {

// One pass is not enough: handling an event can queue another, and layout and painting come from
// timers. Five rounds with 5 ms pauses give them at least 25 ms. Yield(true) returns quietly when
// a yield is already running, so this can be called from inside an event handler.
void pump_events() {
    for (int round = 0; round < 5; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::vector<std::string>> list_texts(wxListCtrl* list) {
    std::vector<std::vector<std::string>> texts;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        // The reference stays valid because texts does not grow again until this row is filled.
        std::vector<std::string>& cells = texts.emplace_back();
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            cells.push_back(text_bytes(list->GetItemText(row, column)));
        }
    }
    return texts;
}

// Reads the model and not the control, so it tells which colour was chosen for a row, not what was
// painted.
std::vector<std::uint32_t> list_colours(const ModelListCtrl* list) {
    std::vector<std::uint32_t> colours;
    for (std::size_t row = 0; row < list->model()->row_count(); ++row) {
        colours.push_back(list->model()->colour(row).value_or(theme_colour));
    }
    return colours;
}

// The condition is tested before the clock, so one that already holds returns true without
// pumping, even with a timeout of zero.
bool pump_until(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump_events();
    }
    return true;
}

// The three classes cannot overlap, and shades between them count nowhere: (200, 40, 40) is red,
// (40, 40, 40) dark, (220, 220, 220) light, and (128, 128, 128) none of these.
Ink ink_in(const wxImage& image, const wxRect& area) {
    Ink ink;
    for (int y = area.y; y < area.GetBottom(); ++y) {
        for (int x = area.x; x < area.GetRight(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r > 150 && g < 90 && b < 90) ++ink.red;
            if (r < 90 && g < 90 && b < 90) ++ink.dark;
            if (r > 170 && g > 170 && b > 170) ++ink.light;
        }
    }
    return ink;
}

int pixels_near(const wxImage& image, const wxRect& area, std::uint32_t colour, int tolerance) {
    // Red is the lowest byte: 0x00FF8000 splits into r 0, g 128 and b 255.
    const int r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
    // Reading a pixel outside the picture is an error in wxImage, so the area is cut to the
    // picture first. GetBottom and GetRight are the last row and column inside a rectangle, hence
    // the <= in the loops.
    const wxRect clipped = area.Intersect(wxRect(image.GetSize()));
    int count = 0;
    for (int y = clipped.y; y <= clipped.GetBottom(); ++y) {
        for (int x = clipped.x; x <= clipped.GetRight(); ++x) {
            // The comparison is strict: with tolerance 10, a wanted channel of 144 accepts 135 to
            // 153.
            count += std::abs(image.GetRed(x, y) - r) < tolerance && std::abs(image.GetGreen(x, y) - g) < tolerance &&
                             std::abs(image.GetBlue(x, y) - b) < tolerance
                         ? 1
                         : 0;
        }
    }
    return count;
}

void click_box(wxCheckBox* box, bool ticked) {
    // SetValue changes the box without sending an event, so the click's event is built by hand.
    // ProcessWindowEvent runs the handlers before it returns.
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

void pick(wxChoice* combo, int item) {
    // As with the check box, SetSelection sends nothing by itself; the event carries the item for
    // handlers that read it from there.
    combo->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(item);
    combo->ProcessWindowEvent(event);
}

wxBitmap capture(wxWindow* window) {
    // Paints what is still invalid now, so that the copy does not show an older state.
    window->Update();
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    wxClientDC screen(window);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    // The bitmap must leave the memory DC before others use it.
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

namespace {

// The capture in progress; null when the toolkit's messages go to the standard error.
ToolkitWarnings* active_capture = nullptr;

// Runs for each structured GLib message. With no capture in progress, or for levels below a
// warning, the default writer handles it; otherwise the text goes to the innermost
// ToolkitWarnings, for example as "Gtk-CRITICAL: text".
GLogWriterOutput write_log(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    const bool warning = (level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) != 0;
    if (active_capture == nullptr || !warning) return g_log_writer_default(level, fields, count, data);
    std::string domain, message;
    for (gsize i = 0; i < count; ++i) {
        const std::string_view key = fields[i].key;
        // GLib marks a null-terminated string with length -1. Fields with an explicit length are
        // passed over, since the cast below relies on the terminator.
        if (fields[i].length >= 0 || (key != "GLIB_DOMAIN" && key != "MESSAGE")) continue;
        (key == "GLIB_DOMAIN" ? domain : message) = static_cast<const char*>(fields[i].value);
    }
    const char* kind = (level & G_LOG_LEVEL_CRITICAL) != 0 ? "CRITICAL" : "WARNING";
    active_capture->keep(domain + "-" + kind + ": " + message);
    return G_LOG_WRITER_HANDLED;
}

}  // namespace

void catch_toolkit_messages() { g_log_set_writer_func(write_log, nullptr, nullptr); }

// Remembers the capture it displaces, so an inner object takes the messages for its lifetime and
// the outer one then resumes.
ToolkitWarnings::ToolkitWarnings() : outer_(active_capture) { active_capture = this; }

ToolkitWarnings::~ToolkitWarnings() { active_capture = outer_; }

void FrameTest::SetUp() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), size_);
    frame_->Show();
}

void FrameTest::TearDown() {
    // Destroying a frame is deferred until the event loop runs, hence the pumping after it. A test
    // that destroys the frame itself must set frame_ to null.
    if (frame_ != nullptr) frame_->Destroy();
    pump_events();
}

// folder_ is declared before the two variables in the class, so its path exists when they are set
// from it.
TemporaryHome::TemporaryHome()
    : config_home_("XDG_CONFIG_HOME", (folder_.path() / "config").string()),
      data_home_("XDG_DATA_HOME", (folder_.path() / "data").string()) {
    std::filesystem::create_directories(folder_.path() / "config");
}

std::filesystem::path TemporaryHome::settings_store() const { return path() / "config" / "rodevedo" / "registry.reg"; }

// saved_ is copied in the initialiser, before the body overwrites the seams.
ScopedDialogs::ScopedDialogs(DialogSeams replacement) : saved_(dialog_seams()) {
    dialog_seams() = std::move(replacement);
}

ScopedDialogs::~ScopedDialogs() { dialog_seams() = saved_; }

namespace {
// A count and not a flag, so that the end of an inner object does not forbid dialogs while an
// outer one lives.
int shown_modal_dialogs = 0;
}  // namespace

ShownModalDialogs::ShownModalDialogs() { ++shown_modal_dialogs; }
ShownModalDialogs::~ShownModalDialogs() { --shown_modal_dialogs; }
bool ShownModalDialogs::allowed() { return shown_modal_dialogs > 0; }

// Each replacement records the failure and then answers as if the user had cancelled, so the code
// under test can carry on. The beep is silent and fails nothing.
DialogSeams failing_dialogs() {
    DialogSeams seams;
    seams.message_box = [](wxWindow*, const std::string& text, const std::string& caption, long) {
        ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
        return wxCANCEL;
    };
    seams.open_file = [](wxWindow*, const OpenFileRequest& request) -> std::optional<std::string> {
        ADD_FAILURE() << "unexpected file dialog \"" << request.title << "\"";
        return std::nullopt;
    };
    seams.choose_folder = [](wxWindow*, const FolderRequest& request) -> std::optional<std::string> {
        ADD_FAILURE() << "unexpected folder dialog \"" << request.title << "\"";
        return std::nullopt;
    };
    seams.beep = [] {};
    return seams;
}

ProgramProcess::ProgramProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        // The name keeps its "=", so an entry "HOME=/x" replaces HOME but not HOMEDIR.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& entry : environment) replaced = replaced || entry.starts_with(name);
        if (!replaced) variables.push_back(text);
    }
    // The pointers lead into the strings of variables, which must not grow or change from here
    // until the spawn.
    std::vector<char*> envp;
    for (std::string& text : variables) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = VANTORA_PROGRAM;
    std::vector<std::string> arguments = args;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : arguments) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Ignored signals and the signal mask are inherited by a new program. Both are reset here, so
    // that SIGTERM and SIGINT reach the child with their default action; the flags below make the
    // two settings count.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // On failure pid_ goes back to 0, which started(), signal() and wait() take as no process.
    if (posix_spawn(&pid_, program.c_str(), nullptr, &attributes, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawnattr_destroy(&attributes);
}

ProgramProcess::~ProgramProcess() {
    if (pid_ > 0) wait(std::chrono::seconds(0));
}

void ProgramProcess::signal(int number) {
    // The guard matters: kill with pid 0 would signal this process's whole group.
    if (pid_ > 0) ::kill(pid_, number);
}

std::optional<int> ProgramProcess::wait(std::chrono::seconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    pid_t ended = 0;
    // The child is polled before the clock is read, so a zero timeout, as the destructor uses,
    // still notices one that has already ended.
    while ((ended = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    // The child has been reaped and its number may be reused, so later calls must not touch it.
    pid_ = 0;
    if (ended == 0) return std::nullopt;
    return status;
}

}  // namespace vantora::test
