#include <string>

#include "cli/commands.h"
#include "cli/replay_file.h"
#include "views/statistics_report.h"

namespace vantora::cli {

namespace {

constexpr std::string_view usage =
    "usage: vantora-cli report FILE\n"
    "Writes the HTML statistics report of the replay FILE to standard output, exactly as the\n"
    "Statistics page shows it: game table, player table (actions, average APM and EAPM,\n"
    "redundancy) and the note on the first 120 seconds.\n";

constexpr CommandLine command{"report", usage, {}};

}  // namespace

int run_report(Arguments args)
{
    int status = 0;
    const auto parsed = parse_command_line(command, args, status);
    if (!parsed)
        return status;
    if (parsed->operands.size() != 1)
        return usage_error(command, "expects exactly one FILE");

    Replay replay;
    if (!open_replay_or_report(std::string(parsed->operands.front()), replay))
        return 1;
    write_stdout(build_statistics_report(replay));
    return 0;
}

}  // namespace vantora::cli
