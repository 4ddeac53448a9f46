#include <ctime>
#include <string>

#include "cli/commands.h"
#include "cli/replay_file.h"
#include "cli/text_table.h"

namespace vantora::cli {

namespace {

constexpr std::string_view usage =
    "usage: vantora-cli info [--json] FILE...\n"
    "Reads each replay and shows its game name, creator, map, creation time, game version, the\n"
    "players (slot, name, race) and the number of actions, or why the file could not be read.\n"
    "Exit status: 0 when every file was read, 1 when any was not, 2 on bad usage.\n"
    "  --json  one JSON object per file per line\n";

constexpr Option options[] = {{"--json"}};
constexpr CommandLine command{"info", usage, options};

std::string utc_time(std::uint32_t seconds)
{
    const std::time_t time = seconds;
    std::tm parts{};
    char text[32];
    if (gmtime_r(&time, &parts) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0)
        return std::to_string(seconds);
    return text;
}

std::string text_info(const std::string& path, const Replay& replay)
{
    const GameHeader& header = replay.header;
    std::string text = path + "\n";
    auto field = [&](std::string_view name, const std::string& value) {
        text += "  ";
        text += name;
        text.append(15 - name.size(), ' ');
        text += value;
        text += '\n';
    };
    field("game name", strip_codes(header.game_name()));
    field("creator", strip_codes(header.creator_name()));
    field("map", strip_codes(header.map_name()));
    field("creation time", utc_time(header.creation_time()));
    field("game version", replay.game_version() == 112 ? "1.12" : "1.11");
    field("actions", std::to_string(replay.actions.size()));
    if (!replay.loaded) {
        // A header without a command section: not an error, but there is no game to show.
        field("players", "none (no command section)");
        return text;
    }
    TextTable players({{"Slot", TextTable::Align::right}, {"Name"}, {"Race"}});
    for (const int index : replay.players()) {
        const PlayerSlot slot = header.slot(index);
        players.add_row({std::to_string(index), strip_codes(slot.name), race_name(slot.race)});
    }
    return text + players.render("  ");
}

// A failed load is shown with what it left of the replay.
nlohmann::ordered_json json_info(const std::string& path, const Replay& replay, const std::string& error_message)
{
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (const int index : replay.players()) {
        const PlayerSlot slot = replay.header.slot(index);
        players.push_back({{"slot", index},
                           {"player_id", slot.player_id},
                           {"kind", slot.kind},
                           {"race", slot.race},
                           {"race_name", race_name(slot.race)},
                           {"name", strip_codes(slot.name)}});
    }
    nlohmann::ordered_json error = nullptr;
    if (!error_message.empty())
        error = error_message;
    return {{"file", path},
            {"error", error},
            {"loaded", replay.loaded},
            {"game_name", strip_codes(replay.header.game_name())},
            {"creator", strip_codes(replay.header.creator_name())},
            {"map", strip_codes(replay.header.map_name())},
            {"creation_time", replay.header.creation_time()},
            {"game_version", replay.game_version()},
            {"command_size", replay.command_size()},
            {"actions", replay.actions.size()},
            {"players", players}};
}

}  // namespace

int run_info(Arguments args)
{
    int status = 0;
    const auto parsed = parse_command_line(command, args, status);
    if (!parsed)
        return status;
    if (parsed->operands.empty())
        return usage_error(command, "no replay file given");
    const bool json = parsed->has("--json");

    for (const std::string_view operand : parsed->operands) {
        const std::string path(operand);
        Replay replay;
        const std::string error = load_replay(path, replay);
        if (!error.empty())
            status = 1;
        if (json)
            write_stdout(json_line(json_info(path, replay, error)));
        else if (error.empty())
            write_stdout(text_info(path, replay));
        else
            report_failure(path, error);
    }
    return status;
}

}  // namespace vantora::cli
