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

}  // namespace

int run_report(Arguments args)
{
    std::string problem;
    const auto parsed = parse_arguments(args, {}, problem);
    if (!parsed)
        return usage_error("report", problem, usage);
    if (parsed->help)
        return print_help(usage);
    if (parsed->operands.size() != 1)
        return usage_error("report", "expects exactly one FILE", usage);

    const std::string path(parsed->operands.front());
    Replay replay;
    if (const std::string error = open_replay(path, replay); !error.empty()) {
        report_failure(path, error);
        return 1;
    }
    write_stdout(build_statistics_report(replay));
    return 0;
}

}  // namespace vantora::cli
