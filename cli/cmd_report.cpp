/*
 * Turns one replay into an HTML page on standard output: the path is parsed, the replay is loaded
 * into a local object, and the report is written from it.
 */
#include <string>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/replay_file.h"
#include "views/statistics_report.h"

namespace vantora::cli {

namespace {

constexpr const char* description =
    "Writes the HTML statistics report of the replay FILE to standard output, exactly as the\n"
    "Statistics page shows it: game table, player table (actions, average APM and EAPM,\n"
    "redundancy) and the note on the first 120 seconds.\n";

}  // namespace

int run_report(Arguments args)
{
    CommandLine command("report", description);
    std::string path;
    command.operand(path, "FILE", "expects exactly one FILE");
    if (const auto done = command.parse(args))
        return *done;

    Replay replay;
    if (!open_replay_or_report(path, replay))
        return 1;
    // write_stdout is passed as the receiver of the text, so no string with the whole page is
    // built here.
    write_statistics_report(replay, write_stdout);
    return 0;
}

}  // namespace vantora::cli
