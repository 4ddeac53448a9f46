// SIGTERM and SIGINT close the main window as its close button does, so the program ends in its
// usual order: inside one process, and for the program itself.

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include "app/close_on_signals.h"
#include "app/main_window.h"
#include "ui/dialog_seams.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/other_program.h"

namespace vantora {
namespace {

struct SignalCase {
    int signal;
    const char* name;
    // Sent once the program has shown its report and gone quiet, when no window event follows the
    // signal any more.
    bool when_quiet = false;
    // Sent while the program's box says that the file it was started with is no replay.
    bool under_a_box = false;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

const SignalCase closing_signals[] = {{SIGTERM, "SIGTERM"},
                                      {SIGINT, "SIGINT"},
                                      {SIGTERM, "SIGTERMWhenQuiet", true},
                                      {SIGTERM, "SIGTERMUnderABox", false, true}};

// Opens and closes modal dialogs by hand, as the toolkit does around a dialog's ShowModal.
class ModalCloser : public CloseOnSignals {
public:
    void dialog_opened() { Enter(nullptr); }
    void dialog_closed() { Exit(nullptr); }

    // Whether the toolkit has started a modal dialog.
    bool dialog_entered = false;

protected:
    int Enter(wxDialog* dialog) override {
        dialog_entered = dialog_entered || dialog != nullptr;
        return CloseOnSignals::Enter(dialog);
    }
};

class CloseOnSignalsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.create());
        window_.hwnd->Show();
        frame_ = window_.hwnd;
        test::pump_events();
    }
    void TearDown() override {
        // The test process gets its signals' default actions back.
        for (const SignalCase& c : closing_signals) wxTheApp->SetSignalHandler(c.signal, SIG_DFL);
        if (frame_) frame_->Destroy();
        test::pump_events();
    }

    test::TemporaryHome home_;
    MainWindow window_;
    wxWeakRef<wxWindow> frame_;
};

TEST_F(CloseOnSignalsTest, TheSignalClosesTheMainWindowFromTheEventLoop) {
    ModalCloser closer;
    std::raise(SIGTERM);
    // Nothing happens inside the handler: the window goes when the loop has its turn.
    EXPECT_TRUE(frame_ && frame_->IsShown());
    EXPECT_TRUE(test::pump_until([&] { return !frame_; }));
}

TEST_F(CloseOnSignalsTest, AModalDialogMakesTheCloseWaitUntilTheLastOneHasGone) {
    ModalCloser closer;
    closer.dialog_opened();
    closer.dialog_opened();
    std::raise(SIGTERM);
    test::pump_events();
    EXPECT_TRUE(frame_ && frame_->IsShown()) << "closed under an open dialog";
    closer.dialog_closed();
    test::pump_events();
    EXPECT_TRUE(frame_ && frame_->IsShown()) << "closed under the first dialog";
    closer.dialog_closed();
    EXPECT_TRUE(test::pump_until([&] { return !frame_; }));
}

// The program's own dialogs, shown for real: the signal ends each as its cancel would, and then the
// window closes.
struct DialogCase {
    const char* name;
    // Shows the dialog and tells how it was answered.
    std::string (*show)(wxWindow* owner);
    const char* cancel_answer;
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

std::string box_answer(int answer) {
    return answer == wxOK ? "OK" : answer == wxYES ? "Yes" : answer == wxNO ? "No" : answer == wxCANCEL ? "Cancel" : "?";
}

const DialogCase open_dialogs[] = {
    {"InformationBox",
     [](wxWindow* owner) {
         return box_answer(message_box(owner, "1 file(s) was appended", "Refresh complete", wxOK | wxICON_INFORMATION));
     },
     "Cancel"},
    {"YesNoQuestion",
     [](wxWindow* owner) {
         return box_answer(
             message_box(owner, "Are you sure to reset replay list contents?", "Vantora", wxYES_NO | wxICON_QUESTION));
     },
     "No"},
    {"OpenDialog",
     [](wxWindow* owner) {
         const std::optional<std::string> chosen =
             open_file(owner, OpenFileRequest{.title = "Open", .start_folder = "", .filter = "(*.rep)|*.rep", .default_extension = "rep"});
         return chosen ? "chose " + *chosen : std::string("nothing chosen");
     },
     "nothing chosen"},
};

class SignalUnderADialogTest : public CloseOnSignalsTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(SignalUnderADialogTest, EndsTheDialogAsItsCancelWouldAndThenClosesTheWindow) {
    ModalCloser closer;
    test::ScopedDialogs toolkit(toolkit_dialogs());
    test::ShownModalDialogs shown;
    // Once the dialog runs, the signal comes.
    std::function<void()> signal_when_up = [&] {
        if (closer.dialog_entered) {
            std::raise(SIGTERM);
        } else {
            wxTheApp->CallAfter(signal_when_up);
        }
    };
    wxTheApp->CallAfter(signal_when_up);
    const std::string answer = GetParam().show(window_.hwnd);
    EXPECT_TRUE(closer.dialog_entered);
    EXPECT_EQ(answer, GetParam().cancel_answer);
    EXPECT_TRUE(test::pump_until([&] { return !frame_; })) << "the window stayed";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SignalUnderADialogTest, testing::ValuesIn(open_dialogs),
                         [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST_F(CloseOnSignalsTest, AfterTheObjectIsGoneASignalChangesNothing) {
    { ModalCloser closer; }
    std::raise(SIGTERM);
    test::pump_events();
    EXPECT_TRUE(frame_ && frame_->IsShown());
}

// The vnt*.tmp.html files in `folder`.
std::vector<std::filesystem::path> report_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("vnt") && name.ends_with(".tmp.html")) found.push_back(entry.path());
    }
    return found;
}

class ProgramSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignalTest, EndsInItsUsualOrderWithStatusZero) {
    test::TemporaryHome home;
    const std::filesystem::path temporary = home.path() / "tmp";
    std::filesystem::create_directories(temporary);

    std::vector<std::string> args;
    if (GetParam().under_a_box) {
        const std::filesystem::path not_a_replay = home.path() / "notes.rep";
        test::write_file(not_a_replay, "not a replay at all");
        args.push_back(not_a_replay.string());
    }
    test::ProgramProcess program(args, {"XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                                        "TMPDIR=" + temporary.string()});
    ASSERT_TRUE(program.started());

    // The report file is made after the handlers are in place: from then on a signal closes the window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (report_files(temporary).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(report_files(temporary).size(), 1u);
    if (GetParam().when_quiet) std::this_thread::sleep_for(std::chrono::seconds(3));
    if (GetParam().under_a_box) {
        while (!test::window_titled("Vantora: error") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(test::window_titled("Vantora: error")) << "no box";
    }
    program.signal(GetParam().signal);

    const std::optional<int> ended = program.wait(std::chrono::seconds(30));
    ASSERT_TRUE(ended) << "the program did not end";
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(report_files(temporary).empty());
    const std::string store = test::read_file(home.settings_store());
    for (const char* line : {"\"browser_sort_mode\"=dword:00000000", "\"recent_file\"=\"\"", "\"recent_folder09\"=\"\""}) {
        EXPECT_NE(store.find(line), std::string::npos) << line << "\n" << store;
    }
}

INSTANTIATE_TEST_SUITE_P(ClosingSignals, ProgramSignalTest, testing::ValuesIn(closing_signals),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
