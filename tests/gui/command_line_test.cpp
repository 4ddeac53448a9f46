// The program's arguments: a replay to open, --help and --version (which need no display), and
// what is refused.

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/replay_fixtures.h"

namespace vantora {
namespace {

// Each row is parsed once and compared with the action, the replay and whether an error text
// exists. These are non-fatal checks, so one wrong row does not hide the rows after it.
TEST(CommandLine, ReadsOneReplayOrOneRequest) {
    using Action = CommandLine::Action;
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        std::string replay;
    };
    // A "--" ends the options: what follows is a replay name even if it starts with a dash, so
    // {"--", "--help"} runs with the replay "--help". Without it, a help request wins over a
    // replay named before it. A lone "-" is refused like an unknown option.
    const Case cases[] = {
        {{}, Action::run, ""},
        {{"game.rep"}, Action::run, "game.rep"},
        {{"/a b/Game One.REP"}, Action::run, "/a b/Game One.REP"},
        {{"--", "-odd name.rep"}, Action::run, "-odd name.rep"},
        {{"--help"}, Action::help, ""},
        {{"-h"}, Action::help, ""},
        {{"game.rep", "--help"}, Action::help, ""},
        {{"--version"}, Action::version, ""},
        {{"--", "--help"}, Action::run, "--help"},
        {{"--frobnicate"}, Action::usage_error, ""},
        {{"-"}, Action::usage_error, ""},
        {{"one.rep", "two.rep"}, Action::usage_error, ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The joined text is there for the failure trace, which names the row being checked.
        for (const std::string_view arg : c.args) joined += std::string(arg) + " ";
        SCOPED_TRACE(joined);
        const CommandLine line = parse_command_line(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.replay, c.replay);
        // An error text must be present exactly when the action is usage_error. Its wording is
        // checked by the tests that run the program.
        EXPECT_EQ(line.error.empty(), c.action != Action::usage_error);
    }
}

TEST(CommandLine, AReplayIsNamedByItsWholePath) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "real" / "sub");
    // The link sits beside "real" but leads one level deeper, to real/sub, so ".." gives a
    // different folder depending on whether the link is followed first.
    std::filesystem::create_directory_symlink(folder.path() / "real" / "sub", folder.path() / "link");
    const std::filesystem::path here = std::filesystem::current_path();
    // An empty name means no replay and must stay empty; joined to the working folder, it would
    // turn into a folder's path.
    EXPECT_EQ(absolute_replay_path(""), "");
    // The folder need not exist: an absolute path comes back as it was given, with its upper case
    // kept.
    EXPECT_EQ(absolute_replay_path("/no such folder/One.REP"), "/no such folder/One.REP");
    EXPECT_EQ(absolute_replay_path("One.REP"), (here / "One.REP").string());
    // Nothing here exists on disk, so "." and "x/.." are taken out by the text alone, leaving "no
    // such/b.rep".
    EXPECT_EQ(absolute_replay_path("no such/./x/../b.rep"), (here / "no such/b.rep").string());
    // ".." after a link leaves the folder the link leads to, as the system reads the path.
    const std::filesystem::path real = std::filesystem::canonical(folder.path() / "real");
    // Following the link first gives real/sub, and ".." then gives real. Striking out "link/.." as
    // text would give game.rep in the temporary folder itself, which is the wrong file.
    const std::string through_link = (folder.path() / "link" / ".." / "game.rep").string();
    EXPECT_EQ(absolute_replay_path(through_link), (real / "game.rep").string());
}

// The status is the exit code, or -1 if the program did not exit normally.
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the program without a display, in a home of its own.
ProgramRun run_without_display(const test::TemporaryHome& home, const std::string& args) {
    // std::system returns nothing but a status, so both output streams go to files in the home and
    // are read back afterwards.
    const std::filesystem::path out = home.path() / "stdout.txt", err = home.path() / "stderr.txt";
    // The arguments stay unquoted so that the shell splits "one.rep two.rep" into two; the paths
    // are quoted to stay whole.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" +
                                (home.path() / "config").string() + "' '" VANTORA_PROGRAM "' " + args + " >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    // This is a wait status and not the exit code: on Linux, exit code 2 arrives as 512, so it has
    // to be unpacked with the macros below.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::read_file(out), test::read_file(err)};
}

TEST(Program, HelpAndVersionNeedNoDisplayAndTouchNoSettings) {
    struct Case {
        std::string args;
        int status;
        std::string out_has, err_has;
    };
    const Case cases[] = {
        {"--help", 0, "usage: vantora [REPLAY]", ""},
        {"-h", 0, "--version", ""},
        {"--version", 0, "Vantora v1.01a\n", ""},
        {"--frobnicate", 2, "", "vantora: unknown option '--frobnicate'"},
        {"one.rep two.rep", 2, "", "vantora: one replay at a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        test::TemporaryHome home;
        const ProgramRun run = run_without_display(home, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.out_has.empty()) {
            EXPECT_NE(run.out.find(c.out_has), std::string::npos) << run.out;
        }
        // An empty err_has demands a silent error stream, while an empty out_has above leaves the
        // output unchecked.
        if (c.err_has.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
        }
        // The home is new for each row, so a settings store found here can come from this run
        // alone.
        EXPECT_FALSE(std::filesystem::exists(home.settings_store()));
    }
    test::TemporaryHome home;
    // The rows above look for a part of the output; here the version line must be the whole of it.
    EXPECT_EQ(run_without_display(home, "--version").out, "Vantora v1.01a\n");
}

// The program started with a replay shows its report, and remembers it when it ends.
TEST(Program, OpensTheReplayNamedOnItsCommandLine) {
    test::TemporaryHome home;
    // With a temporary folder of its own, a report found there belongs to this program and not to
    // another one running at the same time.
    const std::filesystem::path temporary = home.path() / "tmp";
    std::filesystem::create_directories(temporary);
    const std::string bytes = test::fixture_replay("Named");
    const std::string replay = (home.path() / "named game.rep").string();
    test::write_file(replay, bytes);

    // Named relative to the working folder, it is remembered by its whole path.
    const std::string relative = std::filesystem::relative(replay).string();
    // If this path were absolute, the test would pass without showing that the program completes
    // relative names.
    ASSERT_FALSE(std::filesystem::path(relative).is_absolute());
    test::ProgramProcess program({relative}, {"XDG_CONFIG_HOME=" + (home.path() / "config").string(),
                                              "TMPDIR=" + temporary.string()});
    ASSERT_TRUE(program.started());
    const std::string expected = test::expected_report(bytes);
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A report may be read while it is half written. It then differs from the expected text and is
    // read again, until it matches or the 30 seconds are over.
    while (report != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (const auto& entry : std::filesystem::directory_iterator(temporary)) {
            if (entry.path().filename().string().ends_with(".tmp.html")) report = test::read_file(entry.path());
        }
    }
    EXPECT_EQ(report, expected);
    // The signal closes the main window, and the store read below is what the program leaves
    // behind after that ending.
    program.signal(SIGTERM);
    const std::optional<int> status = program.wait(std::chrono::seconds(30));
    ASSERT_TRUE(status && WIFEXITED(*status)) << "the program did not end by itself";
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const std::string store = test::read_file(home.settings_store());
    // std::filesystem::relative resolves links before it compares the paths, so the remembered
    // path is expected in its link-free form too.
    const std::string whole = std::filesystem::canonical(replay).string();
    EXPECT_NE(store.find("\"recent_file\"=\"" + whole + "\""), std::string::npos) << store;
}

}  // namespace
}  // namespace vantora
