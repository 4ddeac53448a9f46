#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/replay_file.h"
#include "cli/text_table.h"
#include "replay/describe_action.h"
#include "replay/game_time.h"
#include "replay/names.h"

namespace vantora::cli {

namespace {

constexpr std::string_view usage =
    "usage: vantora-cli actions [--json | --csv] [--player SLOT] FILE\n"
    "Every action of the replay FILE in stream order with its analysis.\n"
    "  --player SLOT  only the actions of player slot SLOT (0 to 7)\n"
    "  --json         one JSON object per action per line\n"
    "  --csv          comma-separated values with a header row\n"
    "Without --json or --csv the columns of the Actions page are shown: Time, Action,\n"
    "Invalidation Reason, Inv.Step, Battlefield?, Group Index, Building?.\n";

constexpr Option options[] = {{"--json"}, {"--csv"}, {"--player", true}};
constexpr CommandLine command{"actions", usage, options};

std::string time_of(const Action& action)
{
    return format_hms(frames_to_seconds(action.frame));
}

std::string reason_text(const Action& action)
{
    return std::string(reason_texts[action.reason]);
}

// The fields of one action, in the order that both --json and --csv give them.
nlohmann::ordered_json action_fields(std::size_t index, const Action& action, int version)
{
    return {{"index", index},
            {"frame", action.frame},
            {"time", time_of(action)},
            {"slot", action.slot},
            {"player_id", action.player_id},
            {"opcode", action.opcode},
            {"text", describe_action(action, version)},
            {"reason", action.reason},
            {"reason_text", reason_text(action)},
            {"reason_order", action.reason_order},
            {"local_apm", action.local_apm},
            {"local_eapm", action.local_eapm},
            {"near_other_player", action.near_other_player},
            {"group", action.group},
            {"prev_group_frame", action.prev_group_frame},
            {"building_selected", action.building_selected}};
}

std::string csv_field(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// One CSV line of the values: strings as they are, numbers as JSON writes them.
std::string csv_line(const nlohmann::ordered_json& values)
{
    std::string line;
    const char* separator = "";
    for (const auto& value : values) {
        line += separator;
        line += csv_field(value.is_string() ? value.get<std::string>() : value.dump());
        separator = ",";
    }
    return line + "\n";
}

// The header row names the fields, which are the same for every action.
std::string csv_header(int version)
{
    const nlohmann::ordered_json fields = action_fields(0, Action{}, version);
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const auto& field : fields.items())
        names.push_back(field.key());
    return csv_line(names);
}

std::string yes_no(std::uint8_t flag)
{
    return flag != 0 ? "Yes" : "No";
}

}  // namespace

int run_actions(Arguments args)
{
    int status = 0;
    const auto parsed = parse_command_line(command, args, status);
    if (!parsed)
        return status;
    if (parsed->has("--json") && parsed->has("--csv"))
        return usage_error(command, "--json and --csv exclude each other");
    std::optional<int> slot;
    if (const auto given = parsed->value("--player")) {
        slot = parse_slot(*given);
        if (!slot)
            return usage_error(command, bad_slot);
    }
    if (parsed->operands.size() != 1)
        return usage_error(command, "expects exactly one FILE");

    Replay replay;
    if (!open_replay_or_report(std::string(parsed->operands.front()), replay))
        return 1;
    const int version = replay.game_version();
    auto listed = [&](const Action& action) { return !slot || action.slot == *slot; };

    const bool csv = parsed->has("--csv");
    if (csv || parsed->has("--json")) {
        if (csv)
            write_stdout(csv_header(version));
        for (std::size_t i = 0; i < replay.actions.size(); ++i) {
            if (!listed(replay.actions[i]))
                continue;
            const nlohmann::ordered_json fields = action_fields(i, replay.actions[i], version);
            write_stdout(csv ? csv_line(fields) : json_line(fields));
        }
        return 0;
    }

    using Align = TextTable::Align;
    TextTable table({{"Time"},
                     {"Action"},
                     {"Invalidation Reason"},
                     {"Inv.Step", Align::right},
                     {"Battlefield?"},
                     {"Group Index", Align::right},
                     {"Building?"}});
    for (const Action& action : replay.actions) {
        if (!listed(action))
            continue;
        // The step is shown as the page shows it, as a signed number.
        table.add_row({time_of(action), describe_action(action, version), reason_text(action),
                       std::to_string(static_cast<std::int32_t>(action.reason_order)), yes_no(action.near_other_player),
                       std::to_string(action.group), yes_no(action.building_selected)});
    }
    write_stdout(table.render());
    return 0;
}

}  // namespace vantora::cli
