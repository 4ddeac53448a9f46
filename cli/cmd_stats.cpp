/*
 * Counts the actions of one player slot in two ways, by command and by the reason for which they
 * were invalidated, and prints both. run_stats loads the replay, obtains the two lists of rows and
 * passes them to text_tables or json_tables. Those two only build their result; the writing is
 * left to run_stats.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/reason_statistics.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/replay_file.h"
#include "cli/text_table.h"

namespace vantora::cli {

namespace {

constexpr const char* description =
    "The command table and the reason table of player slot SLOT (0 to 7) of the replay FILE, as\n"
    "the Actions page builds them: rows in ascending order of their counts, shares in percent.\n";

// share is already in percent and is not multiplied: 12.34 gives 12.3%. The doubled %% in the
// format prints a single sign.
std::string percent(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share);
    return text;
}

std::string text_tables(const std::vector<CommandStatRow>& commands, const std::vector<ReasonStatRow>& reasons)
{
    using Align = TextTable::Align;
    // Each of the two columns titled % belongs to the count on its left. The cells below are
    // matched to these titles by position, so the two lists must change together.
    TextTable command_table(
        {{"Action"}, {"Total", Align::right}, {"%", Align::right}, {"Valid", Align::right}, {"%", Align::right}});
    for (const CommandStatRow& row : commands)
        command_table.add_row({row.name, std::to_string(row.total), percent(row.total_share), std::to_string(row.valid),
                               percent(row.valid_share)});
    TextTable reason_table({{"Reason"}, {"Invalidated", Align::right}, {"Reason %", Align::right}});
    for (const ReasonStatRow& row : reasons)
        reason_table.add_row({row.name, std::to_string(row.invalidated), percent(row.share)});
    return command_table.render() + "\n" + reason_table.render();
}

nlohmann::ordered_json json_tables(const std::vector<CommandStatRow>& commands, const std::vector<ReasonStatRow>& reasons)
{
    // Both lists start as arrays, so that a table without rows shows [] and not null. The shares
    // stay plain numbers here, neither rounded nor given a sign as in the text form.
    nlohmann::ordered_json command_rows = nlohmann::ordered_json::array();
    for (const CommandStatRow& row : commands)
        command_rows.push_back({{"name", row.name},
                                {"total", row.total},
                                {"total_share", row.total_share},
                                {"valid", row.valid},
                                {"valid_share", row.valid_share}});
    nlohmann::ordered_json reason_rows = nlohmann::ordered_json::array();
    for (const ReasonStatRow& row : reasons)
        reason_rows.push_back({{"name", row.name}, {"invalidated", row.invalidated}, {"share", row.share}});
    return {{"commands", std::move(command_rows)}, {"reasons", std::move(reason_rows)}};
}

}  // namespace

int run_stats(Arguments args)
{
    CommandLine command("stats", description);
    bool json = false;
    // Has no value until the parser sets it. The option is made required below, so *slot can be
    // read once parse() has let the run go on.
    std::optional<int> slot;
    std::string path;
    command.flag("--json", json, "one JSON object {\"commands\": [...], \"reasons\": [...]}");
    // The description says what SLOT is.
    command.slot(slot, "").required();
    command.operand(path, "FILE", "expects exactly one FILE");
    if (const auto done = command.parse(args))
        return *done;

    Replay replay;
    if (!open_replay_or_report(path, replay))
        return 1;
    // Both tables are drawn from the same actions, slot and sort order; the command table alone
    // also takes the game version.
    const auto commands = command_statistics(replay.actions, *slot, sort_ascending, replay.game_version());
    const auto reasons = reason_statistics(replay.actions, *slot, sort_ascending);
    if (json)
        write_stdout(json_line(json_tables(commands, reasons)));
    else
        write_stdout(text_tables(commands, reasons));
    return 0;
}

}  // namespace vantora::cli
