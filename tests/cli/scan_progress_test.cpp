// 'vantora-cli scan' draws its progress on standard error only when that is a terminal.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/cli_run.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/replay_builder.h"

namespace vantora {
namespace {

// Runs vantora-cli with `args`, its standard error on a new pseudo-terminal (standard output to
// /dev/null); returns what the terminal received, or nullopt when no terminal could be had.
std::optional<test::CliRun> run_cli_on_terminal(const std::vector<std::string>& args)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return std::nullopt;
    const std::string slave_name = ::ptsname(master);
    const pid_t child = ::fork();
    if (child == 0) {
        const int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
        const int null = ::open("/dev/null", O_WRONLY);
        if (slave < 0 || null < 0)
            ::_exit(126);
        ::dup2(slave, STDERR_FILENO);
        ::dup2(null, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(VANTORA_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(VANTORA_CLI, argv.data());
        ::_exit(127);
    }
    test::CliRun run;
    char buffer[4096];
    // The terminal reports an error once the child's end is closed.
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            run.err.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ScanProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
            test::write_file(replays.path() / ("game" + std::to_string(i) + ".rep"),
                             test::ReplayBuilder()
                                 .map("Map")
                                 .player(0, "Ann", test::race_terran)
                                 .commands(test::CommandBlocks().block(16, {0x00, 0x1A, 0x00}).bytes())
                                 .str());
    }

    test::TempFolder replays;
    test::TempFolder scratch;
    std::string catalog = scratch / "catalog.dat";
};

TEST_F(ScanProgressTest, OnATerminalTheBarIsRedrawnInPlaceAndTheLineEnded)
{
    const std::optional<test::CliRun> run = run_cli_on_terminal({"scan", "--catalog", catalog, replays.path().string()});
    if (!run)
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    EXPECT_EQ(run->status, 0) << run->err;
    // One redraw per new figure: 25, 50, 75 and 100 for four files.
    const std::string bar = "\r[##########                              ]  25%"
                            "\r[####################                    ]  50%"
                            "\r[##############################          ]  75%"
                            "\r[########################################] 100%";
    // The terminal turns the final newline into a carriage return and a newline.
    EXPECT_EQ(run->err, bar + "\r\n");
}

TEST_F(ScanProgressTest, OffATerminalNothingIsDrawn)
{
    const test::CliRun run = test::run_cli("scan --catalog '" + catalog + "' '" + replays.path().string() + "'",
                                           scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "4 file(s) was appended\n0 file(s) was removed\nFound 0 corrupted file(s)\n");
}

}  // namespace
}  // namespace vantora
