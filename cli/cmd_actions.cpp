#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/csv_output.h"
#include "cli/file_output.h"
#include "cli/replay_file.h"
#include "cli/text_table.h"
#include "replay/describe_action.h"
#include "replay/game_time.h"
#include "replay/names.h"

namespace vantora::cli {

namespace {

constexpr const char* description = "Every action of each replay FILE in stream order with its analysis.\n";
constexpr const char* footer =
    "Without --json or --csv the columns of the Actions page are shown: Time, Action,\n"
    "Invalidation Reason, Inv.Step, Battlefield?, Group Index, Building?.\n"
    "With more than one FILE each table is headed by its file name, and each JSON object and CSV\n"
    "row starts with a \"file\" field.\n";

enum class Form { text, json, csv };

struct ActionsOptions {
    Form form = Form::text;
    std::optional<int> slot;
    bool with_file = false;  // more than one file: every row says which one it is from
};

std::string time_of(const Action& action)
{
    return format_hms(frames_to_seconds(action.frame));
}

std::string reason_text(const Action& action)
{
    return std::string(reason_texts[action.reason]);
}

// The fields of one action, in the order that both --json and --csv give them, after the file's
// name when there is one.
nlohmann::ordered_json action_fields(const std::string* file, std::size_t index, const Action& action, int version)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    if (file != nullptr)
        fields["file"] = *file;
    fields.update(nlohmann::ordered_json{{"index", index},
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
            {"building_selected", action.building_selected}});
    return fields;
}

// The header row names the fields, which are the same for every action and every game version.
std::string actions_csv_header(bool with_file)
{
    const std::string file;
    return csv_header(action_fields(with_file ? &file : nullptr, 0, Action{}, 0));
}

std::string yes_no(std::uint8_t flag)
{
    return flag != 0 ? "Yes" : "No";
}

std::string action_table(const Replay& replay, const ActionsOptions& options)
{
    using Align = TextTable::Align;
    TextTable table({{"Time"},
                     {"Action"},
                     {"Invalidation Reason"},
                     {"Inv.Step", Align::right},
                     {"Battlefield?"},
                     {"Group Index", Align::right},
                     {"Building?"}});
    const int version = replay.game_version();
    for (const Action& action : replay.actions) {
        if (options.slot && action.slot != *options.slot)
            continue;
        // The step is shown as the page shows it, as a signed number.
        table.add_row({time_of(action), describe_action(action, version), reason_text(action),
                       std::to_string(static_cast<std::int32_t>(action.reason_order)), yes_no(action.near_other_player),
                       std::to_string(action.group), yes_no(action.building_selected)});
    }
    return table.render();
}

// The rows of one file; the CSV header and the separators of tables are the caller's.
FileOutput actions_output(const std::string& path, const ActionsOptions& options)
{
    FileOutput output;
    Replay replay;
    if (!open_replay_for(path, replay, output))
        return output;
    if (options.form == Form::text) {
        output.out = options.with_file ? path + "\n" + action_table(replay, options) : action_table(replay, options);
        return output;
    }
    const int version = replay.game_version();
    const std::string* file = options.with_file ? &path : nullptr;
    for (std::size_t i = 0; i < replay.actions.size(); ++i) {
        if (options.slot && replay.actions[i].slot != *options.slot)
            continue;
        const nlohmann::ordered_json fields = action_fields(file, i, replay.actions[i], version);
        output.out += options.form == Form::csv ? csv_line(fields) : json_line(fields);
    }
    return output;
}

}  // namespace

int run_actions(Arguments args)
{
    CommandLine command("actions", description, footer);
    bool json = false;
    bool csv = false;
    ActionsOptions options;
    unsigned jobs = 1;
    std::vector<std::string> paths;
    CLI::Option& json_flag = command.flag("--json", json, "one JSON object per action per line");
    json_flag.excludes(&command.flag("--csv", csv, "comma-separated values with a header row"));
    command.slot(options.slot, "only the actions of player slot SLOT (0 to 7)");
    command.jobs(jobs, "read the replays on N threads (default 1); the output is the same");
    command.operands(paths, "FILE", "expects at least one FILE");
    if (const auto done = command.parse(args))
        return *done;
    options.form = json ? Form::json : csv ? Form::csv : Form::text;
    options.with_file = paths.size() > 1;

    return write_in_order(paths, jobs, [&](const std::string& path) { return actions_output(path, options); },
                          [&](bool first) -> std::string {
                              if (options.form == Form::csv)
                                  return first ? actions_csv_header(options.with_file) : "";
                              return options.form == Form::text && !first ? "\n" : "";
                          });
}

}  // namespace vantora::cli
