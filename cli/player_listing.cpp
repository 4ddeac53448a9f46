#include "cli/player_listing.h"

#include "cli/csv_output.h"
#include "cli/replay_file.h"
#include "views/actions_model.h"

namespace vantora::cli {

namespace {

// The file's name comes first in each row when there are several files.
nlohmann::ordered_json with_file(const std::string* file, const nlohmann::ordered_json& fields)
{
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    if (file != nullptr)
        row["file"] = *file;
    row.update(fields);
    return row;
}

}  // namespace

FileOutput player_listing(const std::string& path, const PlayerListing& options, const PlayerRows& rows)
{
    FileOutput output;
    Replay replay;
    if (const std::string error = open_replay(path, replay); !error.empty()) {
        output.err = failure_line(path, error);
        output.failed = true;
        return output;
    }
    const std::string* file = options.with_file ? &path : nullptr;
    if (options.form == PlayerListing::Form::text && file != nullptr)
        output.out += path + "\n";
    const char* separator = "";
    for (const PlayerChoice& player : player_choices(replay)) {
        if (options.slot && player.slot != *options.slot)
            continue;
        if (options.form == PlayerListing::Form::text) {
            output.out += separator + ("Slot " + std::to_string(player.slot) + ": " + player.text + "\n") +
                          rows.table(replay, player.slot);
            separator = "\n";
            continue;
        }
        for (const nlohmann::ordered_json& fields : rows.rows(replay, player.slot)) {
            const nlohmann::ordered_json row = with_file(file, fields);
            output.out += options.form == PlayerListing::Form::csv ? csv_line(row) : json_line(row);
        }
    }
    return output;
}

int write_player_listings(const std::vector<std::string>& paths, const PlayerListing& options, const PlayerRows& rows,
                          const nlohmann::ordered_json& csv_fields)
{
    const std::string file;
    const std::string header = csv_header(with_file(options.with_file ? &file : nullptr, csv_fields));
    return write_in_order(
        paths, 1, [&](const std::string& path) { return player_listing(path, options, rows); },
        [&](bool first) -> std::string {
            if (options.form == PlayerListing::Form::csv)
                return first ? header : "";
            return options.form == PlayerListing::Form::text && !first ? "\n" : "";
        });
}

}  // namespace vantora::cli
