/*
 * Brings a stored library of replays up to date and answers queries across its games. run_library
 * picks a function by the first argument and passes it the rest. That function declares its
 * options, parses them, opens the library and calls the matching member of ReplayLibrary. The
 * queries then give their rows to print_rows, with one function for the cells of a row and one for
 * its JSON. Parsing comes first, so a command line that ends the run does so before a library is
 * opened. Usage errors found here give status 2, a folder, library or update that fails gives 1.
 */
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/csv_output.h"
#include "cli/replay_file.h"
#include "cli/scan_progress.h"
#include "cli/text_table.h"
#include "store/replay_library.h"

namespace vantora::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* usage =
    "usage: vantora-cli library update|players|games|trend|matchups|maps [OPTIONS]\n"
    "Keeps the analysis of every replay of your folders in the replay library and shows it across\n"
    "games. Run 'vantora-cli library WHAT --help' for the options of each.\n";

// Shared by declare_output and run_update, which declares --db itself because it prints no rows
// and so takes no --json or --csv.
constexpr const char* db_help = "the library file (default: ~/.local/share/rodevedo/library.db)";

// Options every query takes.
struct Output {
    // Stays empty when --db is not given, which makes open_library fall back on
    // default_library_path().
    std::string db;
    bool json = false;
    bool csv = false;
};

// Ties the options to the fields of output, which keep their defaults for options that are not
// given. It has to run before parse(), and the fields are read after it.
void declare_output(CommandLine& command, Output& output)
{
    command.text("--db", "FILE", output.db, db_help);
    CLI::Option& json = command.flag("--json", output.json, "one JSON object per line");
    CLI::Option& csv = command.flag("--csv", output.csv, "comma-separated values with a header line");
    // print_rows tests json before csv, so with both set --csv would be dropped without a word.
    // The parser refuses the pair instead.
    json.excludes(&csv);
}

// The filter options as typed, before any check. An empty string counts as an option that was not
// given, and make_filter then leaves that part of the filter unset.
struct FilterText {
    std::string player, race, matchup, map, since, until, min_length;
};

// Returns the --player option.
CLI::Option& declare_filter(CommandLine& command, FilterText& text, const std::string& player_help)
{
    // Handed back so that a caller can tighten it: run_trend calls required() on it, while
    // run_games leaves the player optional.
    CLI::Option& player = command.text("--player", "NAME", text.player, player_help);
    command.text("--race", "LETTER", text.race, "P, T, Z or R: the player's race, or any player's");
    command.text("--matchup", "TEXT", text.matchup, "as PvT or tvz; seen from the player when one is named");
    command.text("--map", "TEXT", text.map, "maps whose name holds TEXT (ASCII letters in either case)");
    command.text("--since", "DATE", text.since, "games from this day on (YYYY-MM-DD, local time)");
    command.text("--until", "DATE", text.until, "games up to this day, inclusive");
    command.text("--min-length", "SECONDS", text.min_length, "games of at least this length");
    return player;
}

// Midnight of a YYYY-MM-DD day in local time.
std::optional<std::time_t> local_day(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    char extra = 0;
    // The %c at the end catches a leftover character: sscanf returns 3 when the text ends after
    // the day and 4 when something follows. The length test rules out short forms such as
    // 2024-3-5, which the widths in the format are only upper limits for and would let through.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &extra) != 3 ||
        month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2 and 5.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // With -1 mktime works out for itself whether daylight saving time holds on that day. A fixed
    // 0 would put midnight an hour off for the days when it does.
    tm.tm_isdst = -1;
    const std::time_t time = std::mktime(&tm);
    // mktime carries an impossible day into the next month instead of failing: 2023-02-30 comes
    // back as 2 March, so tm_mday is 2 and no longer 30.
    if (time == -1 || tm.tm_mday != day)
        return std::nullopt;
    return time;
}

// The time as unsigned 32-bit seconds, the width in which date_text takes creation times. A time
// before 1970 or above 4294967295 does not fit and gives nothing, where a bare cast would wrap
// round and turn -1 into 4294967295.
std::optional<std::uint32_t> unix_seconds(std::time_t time)
{
    if (time < 0 || time > 0xFFFFFFFF)
        return std::nullopt;
    return static_cast<std::uint32_t>(time);
}

int usage_problem(const char* name, const std::string& problem)
{
    std::fprintf(stderr, "vantora-cli library %s: %s\n", name, problem.c_str());
    return 2;
}

// The filter, or the exit status of a usage error.
std::optional<LibraryFilter> make_filter(const char* name, const FilterText& text, int& status)
{
    LibraryFilter filter;
    // Set first so that each early return below leaves 2 behind; it becomes 0 only when the filter
    // is complete. Callers read it only when no filter comes back.
    status = 2;
    if (!text.player.empty())
        filter.player = text.player;
    if (!text.race.empty()) {
        const std::string letters = "PTZRptzr";
        if (text.race.size() != 1 || letters.find(text.race[0]) == std::string::npos) {
            usage_problem(name, "--race takes P, T, Z or R");
            return std::nullopt;
        }
        // The two cases of a letter lie four places apart in letters, so the remainder folds them
        // together: 't' is found at 5, 5 % 4 is 1, and letters[1] is 'T'.
        filter.race = letters[letters.find(text.race[0]) % 4];
    }
    if (!text.matchup.empty())
        filter.matchup = text.matchup;
    if (!text.map.empty())
        filter.map = text.map;
    // Both dates go through the same steps. Each tuple holds pointers to the typed text and to the
    // filter field it sets, and tells whether the bound is the last second of the day instead of
    // its first.
    for (const auto& [date, field, end_of_day] :
         {std::tuple{&text.since, &filter.since, false}, std::tuple{&text.until, &filter.until, true}}) {
        if (date->empty())
            continue;
        const std::optional<std::time_t> day = local_day(*date);
        if (!day) {
            usage_problem(name, "'" + *date + "' is not a date of the form YYYY-MM-DD");
            return std::nullopt;
        }
        std::time_t time = *day;
        if (end_of_day) {
            // The next midnight, found through the calendar, so that a day of 23 or 25 hours ends right.
            std::tm tm{};
            localtime_r(&time, &tm);
            // mktime also carries a day past the end of the month: for 2024-01-31 tm_mday becomes
            // 32, which it takes as 1 February, and one second less is 31 January 23:59:59.
            ++tm.tm_mday;
            // localtime_r has filled in the daylight saving state of the first midnight, which
            // need not hold at the next one when the clocks change in between.
            tm.tm_isdst = -1;
            time = std::mktime(&tm) - 1;
        }
        *field = unix_seconds(time);
    }
    if (!text.min_length.empty()) {
        std::uint32_t seconds = 0;
        const char* end = text.min_length.data() + text.min_length.size();
        const auto [at, error] = std::from_chars(text.min_length.data(), end, seconds);
        // from_chars stops at the first character it cannot use, so the end of the text must have
        // been reached as well: 90s leaves at on the s and is refused. A sign, a leading space or
        // a number above 4294967295 is refused too.
        if (error != std::errc{} || at != end) {
            usage_problem(name, "--min-length takes a number of seconds");
            return std::nullopt;
        }
        filter.min_length = seconds;
    }
    status = 0;
    return filter;
}

// The library the options name, or none after saying why it cannot be used.
std::unique_ptr<ReplayLibrary> open_library(const Output& output)
{
    // The object is made first and then asked whether it opened, because the message takes the
    // path and the reason from it. A null result means the message is already printed, so callers
    // only return 1.
    auto library =
        std::make_unique<ReplayLibrary>(output.db.empty() ? default_library_path() : std::filesystem::path(output.db));
    if (library->is_open())
        return library;
    std::fprintf(stderr, "vantora-cli library: cannot open the library '%s': %s\n", library->file().c_str(),
                 library->open_error().c_str());
    return nullptr;
}

// Local time to the minute, as in 2024-03-05 18:07, in keeping with --since and --until, which are
// read as local days. A time that cannot be converted gives an empty text.
std::string date_text(std::uint32_t creation_time)
{
    const std::time_t time = creation_time;
    std::tm tm{};
    if (localtime_r(&time, &tm) == nullptr)
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
    return text;
}

// Rounds the means to one decimal for tables and CSV, so 187.46 is shown as 187.5. The JSON
// objects take the numbers as they are.
std::string figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Rows in the three forms: a table, JSON lines, CSV. `cells` gives the table's and the CSV's
// texts of a row, `object` its JSON.
template <typename Row, typename Cells, typename Object>
void print_rows(const Output& output, const std::vector<TextTable::Column>& columns, const std::vector<Row>& rows,
                Cells cells, Object object)
{
    // Each row is written as soon as its line is made. Without rows this form prints nothing,
    // whereas the CSV below still prints its header line.
    if (output.json) {
        for (const Row& row : rows)
            write_stdout(json_line(object(row)));
        return;
    }
    if (output.csv) {
        Json titles = Json::array();
        for (const TextTable::Column& column : columns)
            titles.push_back(column.title);
        // Titles and cells meet by position alone, here and in the table. The cells function must
        // therefore return one text per column, in the order of columns.
        std::string text = csv_line(titles);
        for (const Row& row : rows)
            text += csv_line(Json(cells(row)));
        write_stdout(text);
        return;
    }
    TextTable table(columns);
    for (const Row& row : rows)
        table.add_row(cells(row));
    write_stdout(table.render());
}

using Align = TextTable::Align;

int run_update(Arguments args)
{
    CommandLine command("library update",
                        "Brings the library up to date with the replays of each DIR: reads the new and changed\n"
                        "files, drops the rows of files that are gone, and prints the counts.\n\n");
    std::string db;
    unsigned jobs = 1;
    bool no_subfolders = false;
    std::vector<std::string> folders;
    command.text("--db", "FILE", db, db_help);
    command.jobs(jobs, "read the replays on N threads (default 1); the result is the same");
    command.flag("--no-subfolders", no_subfolders, "do not look into the folders below each DIR");
    command.operands(folders, "DIR", "expects at least one DIR");
    if (const auto done = command.parse(args))
        return *done;
    // All folders are checked before the library is opened, so one mistyped DIR among several ends
    // the run with the library untouched. The form with error_code answers false for a folder that
    // cannot be examined, where the other form would throw.
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            std::fprintf(stderr, "vantora-cli library update: '%s' is not a folder\n", folder.c_str());
            return 1;
        }
    }
    // The braces make an Output with only db filled in; json and csv keep their false. That way
    // update and the queries share one way of opening the library and reporting a failure.
    std::unique_ptr<ReplayLibrary> library = open_library({db});
    if (!library)
        return 1;
    ScanProgress progress(stderr);
    LibraryCounts counts;
    // Only std::runtime_error and types derived from it become a message and status 1. Other
    // exceptions pass on to the caller.
    try {
        counts = library->update(folders, !no_subfolders, jobs, progress.callback(), progress.context());
    } catch (const std::runtime_error& failure) {
        // The progress is finished on this path as well as after success, and in both cases before
        // the next text is printed.
        progress.finish();
        std::fprintf(stderr, "vantora-cli library update: %s\n", failure.what());
        return 1;
    }
    progress.finish();
    std::printf("%u added, %u updated, %u removed, %u unreadable\n", counts.added, counts.updated, counts.removed,
                counts.unreadable);
    return 0;
}

int run_players(Arguments args)
{
    CommandLine command("library players", "Every player of the library with their games, races and mean figures.\n\n");
    Output output;
    declare_output(command, output);
    if (const auto done = command.parse(args))
        return *done;
    const std::unique_ptr<ReplayLibrary> library = open_library(output);
    if (!library)
        return 1;
    // Makes texts such as P:12 T:3. The first race finds text still empty and gets no blank in
    // front. The JSON form keeps the same counts as an object with the race letters as keys.
    const auto races_text = [](const PlayerRow& row) {
        std::string text;
        for (const RaceCount& race : row.races)
            text += (text.empty() ? "" : " ") + std::string(1, race.race) + ":" + std::to_string(race.games);
        return text;
    };
    print_rows(
        output,
        {{"name"}, {"games", Align::right}, {"races"}, {"apm", Align::right}, {"eapm", Align::right},
         {"redundancy", Align::right}, {"first"}, {"last"}},
        library->players(),
        [&](const PlayerRow& row) {
            return std::vector<std::string>{row.name, std::to_string(row.games), races_text(row), figure(row.apm),
                                            figure(row.eapm), figure(row.redundancy), date_text(row.first),
                                            date_text(row.last)};
        },
        [](const PlayerRow& row) {
            // An object from the start, so that a player without race counts shows {} and not
            // null.
            Json races = Json::object();
            for (const RaceCount& race : row.races)
                races[std::string(1, race.race)] = race.games;
            return Json{{"name", row.name},     {"games", row.games},   {"races", std::move(races)},
                        {"apm", row.apm},       {"eapm", row.eapm},     {"redundancy", row.redundancy},
                        {"first", row.first},   {"last", row.last}};
        });
    return 0;
}

int run_games(Arguments args)
{
    CommandLine command("library games", "The games of the library that pass the filters, by date.\n\n");
    Output output;
    FilterText text;
    bool errors = false;
    declare_output(command, output);
    declare_filter(command, text, "games of this player (exact name), their matchup first");
    command.flag("--errors", errors, "instead, the files that could not be read, with their errors");
    if (const auto done = command.parse(args))
        return *done;
    int status = 0;
    // The filters are checked before --errors is looked at, so a malformed --since is a usage
    // error even in a run that lists unreadable files, where no filter is applied.
    const std::optional<LibraryFilter> filter = make_filter("games", text, status);
    if (!filter)
        return status;
    const std::unique_ptr<ReplayLibrary> library = open_library(output);
    if (!library)
        return 1;
    if (errors) {
        print_rows(
            output, {{"path"}, {"error"}}, library->errors(),
            [](const ErrorRow& row) { return std::vector<std::string>{row.path, row.error}; },
            [](const ErrorRow& row) { return Json{{"path", row.path}, {"error", row.error}}; });
        return 0;
    }
    const auto players_text = [](const GameRow& row) {
        std::string list;
        for (const GamePlayer& player : row.players)
            list += (list.empty() ? "" : ", ") + player.name + " (" + player.race + ")";
        return list;
    };
    print_rows(
        output,
        {{"date"}, {"map"}, {"matchup"}, {"length", Align::right}, {"format"}, {"players"}, {"path"}},
        library->games(*filter),
        [&](const GameRow& row) {
            // Table and CSV reduce the players to names and races in one cell. The JSON form also
            // carries the slot, team and figures of each player, and the list in paths beside the
            // single path.
            return std::vector<std::string>{date_text(row.creation_time), row.map, row.matchup,
                                            std::to_string(row.length), row.format, players_text(row), row.path};
        },
        [](const GameRow& row) {
            Json players = Json::array();
            for (const GamePlayer& p : row.players)
                players.push_back({{"slot", p.slot}, {"name", p.name}, {"race", std::string(1, p.race)},
                                   {"team", p.team}, {"apm", p.apm}, {"eapm", p.eapm}, {"redundancy", p.redundancy}});
            return Json{{"path", row.path},     {"paths", row.paths},           {"creation_time", row.creation_time},
                        {"date", date_text(row.creation_time)}, {"map", row.map}, {"matchup", row.matchup},
                        {"length", row.length}, {"format", row.format},         {"players", std::move(players)}};
        });
    return 0;
}

int run_trend(Arguments args)
{
    CommandLine command("library trend", "One line per game of the player, by date, with their figures.\n\n");
    Output output;
    FilterText text;
    declare_output(command, output);
    declare_filter(command, text, "the player (exact name)").required();
    if (const auto done = command.parse(args))
        return *done;
    int status = 0;
    const std::optional<LibraryFilter> filter = make_filter("trend", text, status);
    if (!filter)
        return status;
    const std::unique_ptr<ReplayLibrary> library = open_library(output);
    if (!library)
        return 1;
    // The player goes in twice: as an argument of trend() and, through make_filter, as part of the
    // filter.
    print_rows(
        output,
        {{"date"}, {"map"}, {"matchup"}, {"length", Align::right}, {"apm", Align::right}, {"eapm", Align::right},
         {"redundancy", Align::right}, {"path"}},
        library->trend(text.player, *filter),
        [](const TrendRow& row) {
            // These figures belong to a single game and are printed with std::to_string; figure()
            // is kept for the means of the other queries.
            return std::vector<std::string>{date_text(row.creation_time), row.map, row.matchup, std::to_string(row.length),
                                            std::to_string(row.apm), std::to_string(row.eapm),
                                            std::to_string(row.redundancy), row.path};
        },
        [](const TrendRow& row) {
            return Json{{"path", row.path},     {"creation_time", row.creation_time}, {"date", date_text(row.creation_time)},
                        {"map", row.map},       {"matchup", row.matchup},             {"length", row.length},
                        {"apm", row.apm},       {"eapm", row.eapm},                   {"redundancy", row.redundancy}};
        });
    return 0;
}

// matchups and maps: a player's games grouped, with the means.
template <typename Row>
int run_grouped(Arguments args, const char* name, const char* key, std::vector<Row> (ReplayLibrary::*query)(const std::string&) const,
                std::string Row::*field)
{
    // key does three jobs: it names the grouping in the help, titles the first column and is the
    // name of the first JSON field.
    CommandLine command(std::string("library ") + name,
                        std::string("The player's games by ") + key + ", with the mean figures of each.\n\n");
    Output output;
    std::string player;
    declare_output(command, output);
    command.text("--player", "NAME", player, "the player (exact name)").required();
    if (const auto done = command.parse(args))
        return *done;
    const std::unique_ptr<ReplayLibrary> library = open_library(output);
    if (!library)
        return 1;
    // query and field select what the two uses differ in; the other columns need Row to have
    // games, apm, eapm and redundancy. The call is spelled (*library).*query because unique_ptr
    // has no ->* operator.
    print_rows(
        output,
        {{key}, {"games", Align::right}, {"apm", Align::right}, {"eapm", Align::right}, {"redundancy", Align::right}},
        ((*library).*query)(player),
        [&](const Row& row) {
            return std::vector<std::string>{row.*field, std::to_string(row.games), figure(row.apm), figure(row.eapm),
                                            figure(row.redundancy)};
        },
        [&](const Row& row) {
            return Json{{key, row.*field}, {"games", row.games}, {"apm", row.apm}, {"eapm", row.eapm},
                        {"redundancy", row.redundancy}};
        });
    return 0;
}

}  // namespace

int run_library(Arguments args)
{
    if (args.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string_view what = args[0];
    // Without the first word, each command's parser sees only its own options and operands.
    const Arguments rest = args.subspan(1);
    if (what == "update")
        return run_update(rest);
    if (what == "players")
        return run_players(rest);
    if (what == "games")
        return run_games(rest);
    if (what == "trend")
        return run_trend(rest);
    if (what == "matchups")
        return run_grouped<MatchupRow>(rest, "matchups", "matchup", &ReplayLibrary::by_matchup, &MatchupRow::matchup);
    if (what == "maps")
        return run_grouped<MapRow>(rest, "maps", "map", &ReplayLibrary::by_map, &MapRow::map);
    // Help that was asked for goes to standard output with status 0. The same text after a missing
    // or unknown word goes to standard error with status 2.
    if (what == "--help" || what == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    // A string_view need not end in a zero byte, so its length goes along for %.*s, as the int
    // that the format demands.
    std::fprintf(stderr, "vantora-cli library: unknown command '%.*s'\n", static_cast<int>(what.size()), what.data());
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace vantora::cli
