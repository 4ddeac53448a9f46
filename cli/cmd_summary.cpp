/*
 * Summarises the play in one or more replays, as a table or a JSON line for each. run_summary
 * hands the paths to write_in_order together with summary_output, which loads one file and returns
 * its texts and whether it failed. A replay that cannot be read becomes a failed FileOutput of its
 * own and does not stop the work here. The table and the JSON take their figures from the same
 * GameSummary.
 */
#include <string>
#include <vector>

#include "analysis/game_summary.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/file_output.h"
#include "cli/replay_file.h"
#include "cli/text_table.h"
#include "replay/game_time.h"

namespace vantora::cli {

namespace {

constexpr const char* description =
    "Per replay the game duration and, per listed player, the action counts (all, after the first\n"
    "120 seconds, effective), average APM and EAPM, redundancy, last action time and the peaks of\n"
    "the local rates.\n";

// The game times in a summary are frame numbers; the table shows them as clock time, while the
// JSON form keeps the frames.
std::string hms_of_frame(std::uint32_t frame)
{
    return format_hms(frames_to_seconds(frame));
}

std::string text_summary(const std::string& path, const Replay& replay, const GameSummary& summary)
{
    using Align = TextTable::Align;
    TextTable table({{"Slot", Align::right},
                     {"Name"},
                     {"Race"},
                     {"Total", Align::right},
                     {"Counted", Align::right},
                     {"Effective", Align::right},
                     {"APM", Align::right},
                     {"EAPM", Align::right},
                     {"Redundancy", Align::right},
                     {"Last action", Align::right},
                     {"Peak APM", Align::right},
                     {"Peak EAPM", Align::right}});
    // players() gives slot numbers, and summary.players is indexed by slot, not by place in the
    // list. With slots 1 and 4 listed, the two rows read elements 1 and 4.
    for (int index : replay.players()) {
        const PlayerSlot slot = replay.header.slot(index);
        const PlayerSummary& player = summary.players[static_cast<std::size_t>(index)];
        table.add_row({std::to_string(index), replay.player_name(index), race_name(slot.race),
                       std::to_string(player.total_actions), std::to_string(player.counted_actions),
                       std::to_string(player.effective_actions), std::to_string(player.apm),
                       std::to_string(player.eapm), std::to_string(redundancy(player)) + "%",
                       hms_of_frame(player.last_action_time), std::to_string(player.peak_local_apm),
                       std::to_string(player.peak_local_eapm)});
    }
    // The duration shown is the time of the last action in the game, the same value that the JSON
    // form gives as duration_frames.
    return path + "  duration " + hms_of_frame(summary.last_action_time) + "\n" + table.render("  ");
}

nlohmann::ordered_json json_summary(const std::string& path, const Replay& replay, const GameSummary& summary)
{
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (int index : replay.players()) {
        const PlayerSlot slot = replay.header.slot(index);
        const PlayerSummary& player = summary.players[static_cast<std::size_t>(index)];
        // redundancy is not a field of the summary but is worked out from the player, here as a
        // number and in the table with a % sign.
        players.push_back({{"slot", index},
                           {"name", replay.player_name(index)},
                           {"race_name", race_name(slot.race)},
                           {"total_actions", player.total_actions},
                           {"counted_actions", player.counted_actions},
                           {"effective_actions", player.effective_actions},
                           {"apm", player.apm},
                           {"eapm", player.eapm},
                           {"redundancy", redundancy(player)},
                           {"last_action_time", player.last_action_time},
                           {"peak_local_apm", player.peak_local_apm},
                           {"peak_local_eapm", player.peak_local_eapm}});
    }
    return {{"file", path},
            {"error", nullptr},
            {"duration_frames", summary.last_action_time},
            {"game",
             {{"last_action_time", summary.last_action_time},
              {"peak_local_apm", summary.peak_local_apm},
              {"peak_local_eapm", summary.peak_local_eapm}}},
            {"players", std::move(players)}};
}

// Has the same keys in the same order as json_summary, so that a reader can treat all lines alike.
// error tells them apart: null for a replay that was read, the reason for one that was not.
nlohmann::ordered_json json_failure(const std::string& path, const std::string& error)
{
    return {{"file", path},
            {"error", error},
            {"duration_frames", nullptr},
            {"game", nullptr},
            {"players", nlohmann::ordered_json::array()}};
}

// The text of a file that was read has no separator yet: it depends on the files before it.
FileOutput summary_output(const std::string& path, bool json)
{
    // Works on its arguments and its own locals and prints nothing; both texts travel back in the
    // FileOutput. That keeps the order of the output out of this function, whatever the number of
    // threads.
    FileOutput output;
    Replay replay;
    if (const std::string error = open_replay(path, replay); !error.empty()) {
        output.err = failure_line(path, error);
        // With --json a failed file still gets its line on standard output, besides the message in
        // err. In the text form out stays empty.
        if (json)
            output.out = json_line(json_failure(path, error));
        output.failed = true;
        return output;
    }
    const GameSummary summary = replay.summarize();
    output.out = json ? json_line(json_summary(path, replay, summary)) : text_summary(path, replay, summary);
    return output;
}

}  // namespace

// The separator is a function of whether a text is the first: an empty one before the first table,
// a line break before later ones. With --json it is empty throughout, so no blank lines come
// between the objects.
int run_summary(Arguments args)
{
    CommandLine command("summary", description);
    bool json = false;
    unsigned jobs = 1;
    std::vector<std::string> paths;
    command.flag("--json", json, "one JSON object per file per line");
    command.jobs(jobs, "read the replays on N threads (default 1); the output is the same");
    command.operands(paths, "FILE", "expects at least one FILE");
    if (const auto done = command.parse(args))
        return *done;

    // Tables are a blank line apart.
    return write_in_order(paths, jobs, [&](const std::string& path) { return summary_output(path, json); },
                          [&](bool first) { return json || first ? "" : "\n"; });
}

}  // namespace vantora::cli
