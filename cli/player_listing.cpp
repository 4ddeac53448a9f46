/*
 * Writes tables or rows per player for a list of replay files. declare ties the options to the
 * listing's fields, settle derives the output form from them once they are parsed, and
 * write_player_listings then makes and writes the output of each file in turn. The content comes
 * from the caller's PlayerRows; layout, the choice of players and the file names are handled here.
 */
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
    // ordered_json keeps insertion order, so "file", set before this, stays the first column and
    // the other fields follow it.
    row.update(fields);
    return row;
}

}  // namespace

// The options store into the listing's own fields when the arguments are parsed, so the listing
// must stay in place until then.
void PlayerListing::declare(CommandLine& command, const std::string& row, const std::string& slot_help)
{
    CLI::Option& json_flag = command.flag("--json", json, "one JSON object per " + row + " per line");
    json_flag.excludes(&command.flag("--csv", csv, "comma-separated values with a header row"));
    command.slot(slot, slot_help);
    command.operands(paths, "FILE", "expects at least one FILE");
}

void PlayerListing::settle()
{
    form = json ? Form::json : csv ? Form::csv : Form::text;
    with_file = paths.size() > 1;
}

FileOutput player_listing(const std::string& path, const PlayerListing& options, const PlayerRows& rows)
{
    FileOutput output;
    Replay replay;
    if (!open_replay_for(path, replay, output))
        return output;
    const std::string* file = options.with_file ? &path : nullptr;
    if (options.form == PlayerListing::Form::text && file != nullptr)
        output.out += path + "\n";
    const char* separator = "";
    for (const PlayerChoice& player : player_choices(replay)) {
        // A chosen slot that no player has adds no table or row, and the file still counts as read
        // successfully.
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

int write_player_listings(const PlayerListing& options, const PlayerRows& rows, const nlohmann::ordered_json& csv_fields)
{
    // The header is made from the keys alone, so an empty name is enough to add the "file" column.
    const std::string file;
    const std::string header = csv_header(with_file(options.with_file ? &file : nullptr, csv_fields));
    // With one job the work runs on the calling thread, and each file is written before the next
    // is opened.
    return write_in_order(
        options.paths, 1, [&](const std::string& path) { return player_listing(path, options, rows); },
        [&](bool first) -> std::string {
            // first stays true until a file succeeds: when the first of two fails, the header
            // comes before the rows of the second, and when all fail none is written.
            if (options.form == PlayerListing::Form::csv)
                return first ? header : "";
            return options.form == PlayerListing::Form::text && !first ? "\n" : "";
        });
}

}  // namespace vantora::cli
