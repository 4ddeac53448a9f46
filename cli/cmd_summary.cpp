#include <string>
#include <vector>

#include "analysis/game_summary.h"
#include "cli/commands.h"
#include "cli/replay_file.h"
#include "cli/text_table.h"
#include "replay/game_time.h"

namespace vantora::cli {

namespace {

constexpr std::string_view usage =
    "usage: vantora-cli summary [--json] FILE...\n"
    "Per replay the game duration and, per listed player, the action counts (all, after the first\n"
    "120 seconds, effective), average APM and EAPM, redundancy, last action time and the peaks of\n"
    "the local rates.\n"
    "  --json  one JSON object per file per line\n";

constexpr Option options[] = {{"--json"}};
constexpr CommandLine command{"summary", usage, options};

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
    for (int index : replay.players()) {
        const PlayerSlot slot = replay.header.slot(index);
        const PlayerSummary& player = summary.players[static_cast<std::size_t>(index)];
        table.add_row({std::to_string(index), strip_codes(slot.name), race_name(slot.race),
                       std::to_string(player.total_actions), std::to_string(player.counted_actions),
                       std::to_string(player.effective_actions), std::to_string(player.apm),
                       std::to_string(player.eapm), std::to_string(redundancy(player)) + "%",
                       hms_of_frame(player.last_action_time), std::to_string(player.peak_local_apm),
                       std::to_string(player.peak_local_eapm)});
    }
    return path + "  duration " + hms_of_frame(summary.last_action_time) + "\n" + table.render("  ");
}

nlohmann::ordered_json json_summary(const std::string& path, const Replay& replay, const GameSummary& summary)
{
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (int index : replay.players()) {
        const PlayerSlot slot = replay.header.slot(index);
        const PlayerSummary& player = summary.players[static_cast<std::size_t>(index)];
        players.push_back({{"slot", index},
                           {"name", strip_codes(slot.name)},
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

nlohmann::ordered_json json_failure(const std::string& path, const std::string& error)
{
    return {{"file", path},
            {"error", error},
            {"duration_frames", nullptr},
            {"game", nullptr},
            {"players", nlohmann::ordered_json::array()}};
}

}  // namespace

int run_summary(Arguments args)
{
    int status = 0;
    const auto parsed = parse_command_line(command, args, status);
    if (!parsed)
        return status;
    if (parsed->operands.empty())
        return usage_error(command, "expects at least one FILE");
    const bool json = parsed->has("--json");

    bool first = true;
    for (std::string_view operand : parsed->operands) {
        const std::string path(operand);
        Replay replay;
        if (const std::string error = open_replay(path, replay); !error.empty()) {
            report_failure(path, error);
            if (json)
                write_stdout(json_line(json_failure(path, error)));
            status = 1;
            continue;
        }
        const GameSummary summary = replay.summarize();
        if (json) {
            write_stdout(json_line(json_summary(path, replay, summary)));
        } else {
            write_stdout((first ? "" : "\n") + text_summary(path, replay, summary));
            first = false;
        }
    }
    return status;
}

}  // namespace vantora::cli
