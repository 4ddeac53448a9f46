// The program's arguments: a replay to open, --help and --version (which need no display), and
// what is refused.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "tests/gui/gui_test_support.h"

namespace vantora {
namespace {

TEST(CommandLine, ReadsOneReplayOrOneRequest) {
    using Action = CommandLine::Action;
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        std::string replay;
    };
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
        for (const std::string_view arg : c.args) joined += std::string(arg) + " ";
        SCOPED_TRACE(joined);
        const CommandLine line = parse_command_line(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.replay, c.replay);
        EXPECT_EQ(line.error.empty(), c.action != Action::usage_error);
    }
}

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the program without a display, in a home of its own.
ProgramRun run_without_display(const test::TemporaryHome& home, const std::string& args) {
    const std::filesystem::path out = home.path() / "stdout.txt", err = home.path() / "stderr.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + (home.path() / "config").string() +
                                "' '" VANTORA_PROGRAM "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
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
        if (c.err_has.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
        }
        EXPECT_FALSE(std::filesystem::exists(home.settings_store()));
    }
    test::TemporaryHome home;
    EXPECT_EQ(run_without_display(home, "--version").out, "Vantora v1.01a\n");
}

}  // namespace
}  // namespace vantora
