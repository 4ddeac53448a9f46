#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/file_output.h"
#include "replay/replay.h"

namespace vantora::cli {

// How a subcommand that lists something per player writes it, and of which files.
struct PlayerListing {
    enum class Form { text, json, csv };
    Form form = Form::text;
    std::optional<int> slot;  // only this player
    bool with_file = false;   // more than one file: every table and row says which one it is from
    std::vector<std::string> paths;

    // Declares --json and --csv (one object or row per `row`, such as "item"), --player SLOT and
    // the FILE operands.
    void declare(CommandLine& command, const std::string& row, const std::string& slot_help);
    // After the parse: the form the flags chose, and whether the rows name their files.
    void settle();

    bool json = false;
    bool csv = false;
};

// What a subcommand lists of one player of an analysed replay: a text table, or the rows of
// --json and --csv, each an object of the same fields in the same order.
struct PlayerRows {
    std::function<std::string(const Replay& replay, int slot)> table;
    std::function<std::vector<nlohmann::ordered_json>(const Replay& replay, int slot)> rows;
};

// The output of one file: each player of the replay in slot order (or the chosen one), as a table
// headed by the slot and the player's name, or as its rows, the file's name first when there are
// several files.
FileOutput player_listing(const std::string& path, const PlayerListing& options, const PlayerRows& rows);

// Writes the outputs of the listing's paths in order, and returns the exit status: the CSV header comes
// first, made from `csv_fields` (the fields of any row); text tables of one file and of the next
// are a blank line apart.
int write_player_listings(const PlayerListing& options, const PlayerRows& rows, const nlohmann::ordered_json& csv_fields);

}  // namespace vantora::cli
