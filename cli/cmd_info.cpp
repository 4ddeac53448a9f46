/*
 * Summarises each replay's header, players and action count, as a text block or one JSON line.
 * Every file is loaded into its own replay and turned into a finished output with a failure flag,
 * which the shared writer then puts out in order, possibly from several threads. The two forms
 * part ways on failure: text gives an error line, while JSON still gives an object.
 */
#include <ctime>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/file_output.h"
#include "cli/replay_file.h"
#include "cli/text_table.h"

namespace vantora::cli {

namespace {

constexpr const char* description =
    "Reads each replay and shows its game name, creator, map, creation time, game version, the\n"
    "players (slot, name, race) and the number of actions, or why the file could not be read.\n"
    "With --json, \"checksums\" says whether the file's sections match their checksums (\"ok\") or\n"
    "not (\"mismatch\": the file is damaged and its figures may be wrong).\n"
    "Exit status: 0 when every file was read, 1 when any was not, 2 on bad usage.\n";

// Gives the time in UTC whatever the machine's time zone, or the plain number of seconds if it
// cannot be converted or formatted. For example, 0 becomes "1970-01-01 00:00:00 UTC". That form
// takes 23 characters and a terminator, so the buffer has room to spare.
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
    // Pads every name to 15 characters so that the values line up: "map" gets 12 spaces and
    // "creation time" gets 2. A name must not exceed 15 characters, as the unsigned subtraction
    // would wrap around to a huge count.
    auto field = [&](std::string_view name, const std::string& value) {
        text += "  ";
        text += name;
        text.append(15 - name.size(), ' ');
        text += value;
        text += '\n';
    };
    field("game name", replay.clean_text(header.game_name()));
    field("creator", replay.clean_text(header.creator_name()));
    field("map", replay.clean_text(header.map_name()));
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
        players.add_row({std::to_string(index), replay.player_name(index), race_name(slot.race)});
    }
    return text + players.render("  ");
}

// A failed load is shown with what it left of the replay.
nlohmann::ordered_json json_info(const std::string& path, const Replay& replay, const std::string& error_message)
{
    // Starting from an explicit array makes a replay without players give [] rather than null.
    nlohmann::ordered_json players = nlohmann::ordered_json::array();
    for (const int index : replay.players()) {
        const PlayerSlot slot = replay.header.slot(index);
        players.push_back({{"slot", index},
                           {"player_id", slot.player_id},
                           {"kind", slot.kind},
                           {"race", slot.race},
                           {"race_name", race_name(slot.race)},
                           {"name", replay.player_name(index)}});
    }
    nlohmann::ordered_json error = nullptr;
    // Whether the sections are what their checksums say; unknown for a file that did not load.
    nlohmann::ordered_json checksums = nullptr;
    // Exactly one of the two ends up non-null: a failed file has an error and null checksums, a
    // loaded one has null for the error and a checksum verdict. A mismatch alone therefore doesn't
    // count as a failure.
    if (!error_message.empty())
        error = error_message;
    else
        checksums = replay.checksums_match ? "ok" : "mismatch";
    // The keys come out in the order written here, since ordered_json keeps insertion order.
    return {{"file", path},
            {"error", error},
            {"loaded", replay.loaded},
            {"game_name", replay.clean_text(replay.header.game_name())},
            {"creator", replay.clean_text(replay.header.creator_name())},
            {"map", replay.clean_text(replay.header.map_name())},
            {"creation_time", replay.header.creation_time()},
            {"game_version", replay.game_version()},
            {"format", format_name(replay.format)},
            {"checksums", checksums},
            {"command_size", replay.command_size()},
            {"actions", replay.actions.size()},
            {"players", players}};
}

// The failed flag is set before the form is chosen, so a failed file counts as failed under --json
// too, even though its object goes to the regular output with the message in "error".
FileOutput info_output(const std::string& path, bool json)
{
    FileOutput output;
    Replay replay;
    const std::string error = load_replay(path, replay);
    output.failed = !error.empty();
    if (json)
        output.out = json_line(json_info(path, replay, error));
    else if (error.empty())
        output.out = text_info(path, replay);
    else
        output.err = failure_line(path, error);
    return output;
}

}  // namespace

int run_info(Arguments args)
{
    CommandLine command("info", description);
    bool json = false;
    unsigned jobs = 1;
    std::vector<std::string> paths;
    command.flag("--json", json, "one JSON object per file per line");
    command.jobs(jobs, "read the replays on N threads (default 1); the output is the same");
    command.operands(paths, "FILE", "no replay file given");
    if (const auto done = command.parse(args))
        return *done;

    // The callback only reads json, which no longer changes after parsing, and info_output keeps
    // its replay and output local, so calls for different files share no changing state here.
    return write_in_order(paths, jobs, [&](const std::string& path) { return info_output(path, json); },
                          [](bool) { return ""; });
}

}  // namespace vantora::cli
