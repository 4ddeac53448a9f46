#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/csv_output.h"
#include "cli/map_in_order.h"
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

bool listed(const Action& action, const ActionsOptions& options)
{
    return !options.slot || action.slot == *options.slot;
}

std::vector<TextTable::Column> table_columns()
{
    using Align = TextTable::Align;
    return {{"Time"},
            {"Action"},
            {"Invalidation Reason"},
            {"Inv.Step", Align::right},
            {"Battlefield?"},
            {"Group Index", Align::right},
            {"Building?"}};
}

std::vector<std::string> table_cells(const Action& action, int version)
{
    // The step is shown as the page shows it, as a signed number.
    return {time_of(action), describe_action(action, version), reason_text(action),
            std::to_string(static_cast<std::int32_t>(action.reason_order)), yes_no(action.near_other_player),
            std::to_string(action.group), yes_no(action.building_selected)};
}

// A file read and analysed before its turn, or why it could not be.
struct OpenedFile {
    Replay replay;
    std::string error;
};

OpenedFile open_file(const std::string& path)
{
    OpenedFile file;
    file.error = open_replay(path, file.replay);
    return file;
}

// The actions of a file are taken in runs of this many, each run on one worker: few runs wait to be
// written at a time, and each is large enough that handing it over costs little.
constexpr std::size_t actions_per_run = 64;

// make(begin, end) for the runs of `count` actions on up to `jobs` threads, each handed to
// take(result) in the order of the runs.
template <typename Make, typename Take, typename Weigh>
void in_runs(std::size_t count, unsigned jobs, Make make, Take take, Weigh weigh)
{
    map_in_order(
        (count + actions_per_run - 1) / actions_per_run, jobs, OrderedWindow{},
        [&](std::size_t run) {
            const std::size_t begin = run * actions_per_run;
            return make(begin, std::min(count, begin + actions_per_run));
        },
        [&](std::size_t, auto result) { take(std::move(result)); }, weigh);
}

std::size_t text_bytes(const std::string& text)
{
    return text.size();
}

// The rows of one file, written as they are made; the CSV header and the separators of tables are
// the caller's. A table's rows are made twice, once to measure its columns and once to write them,
// rather than held: they take more memory than the text they make.
void write_rows(const std::string& path, const Replay& replay, const ActionsOptions& options, unsigned jobs)
{
    const std::vector<Action>& actions = replay.actions;
    const int version = replay.game_version();
    if (options.form == Form::text) {
        if (options.with_file)
            write_stdout(path + "\n");
        TextTable table(table_columns());
        in_runs(
            actions.size(), jobs,
            [&](std::size_t begin, std::size_t end) {
                TextTable part(table_columns());
                for (std::size_t i = begin; i < end; ++i)
                    if (listed(actions[i], options))
                        part.measure(table_cells(actions[i], version));
                return part;
            },
            [&](const TextTable& part) { table.widen(part); }, [](const TextTable&) { return std::size_t{0}; });
        write_stdout(table.title_line());
        in_runs(
            actions.size(), jobs,
            [&](std::size_t begin, std::size_t end) {
                std::string text;
                for (std::size_t i = begin; i < end; ++i)
                    if (listed(actions[i], options))
                        text += table.line(table_cells(actions[i], version));
                return text;
            },
            write_stdout, text_bytes);
        return;
    }
    const std::string* file = options.with_file ? &path : nullptr;
    in_runs(
        actions.size(), jobs,
        [&](std::size_t begin, std::size_t end) {
            std::string text;
            for (std::size_t i = begin; i < end; ++i) {
                if (!listed(actions[i], options))
                    continue;
                const nlohmann::ordered_json fields = action_fields(file, i, actions[i], version);
                text += options.form == Form::csv ? csv_line(fields) : json_line(fields);
            }
            return text;
        },
        write_stdout, text_bytes);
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

    // Each file is read and analysed up to two ahead, on threads of their own, while the rows of the
    // one before are made on `jobs` threads and written in their order as they are done: the output
    // of a file is written while it is made and never held whole, whatever the number of jobs.
    int status = 0;
    bool first = true;
    map_in_order(
        paths.size(), jobs > 1 ? 2 : 1, OrderedWindow{1}, [&](std::size_t i) { return open_file(paths[i]); },
        [&](std::size_t i, const OpenedFile& file) {
            if (!file.error.empty()) {
                write_stderr(failure_line(paths[i], file.error));
                status = 1;
                return;
            }
            if (options.form == Form::csv && first)
                write_stdout(actions_csv_header(options.with_file));
            if (options.form == Form::text && !first)
                write_stdout("\n");
            first = false;
            write_rows(paths[i], file.replay, options, jobs);
        },
        [](const OpenedFile&) { return std::size_t{0}; });
    return status;
}

}  // namespace vantora::cli
