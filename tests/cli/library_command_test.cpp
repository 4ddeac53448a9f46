/*
 * Runs the library subcommands of the command-line program on a small folder of made-up replays
 * and checks their exit status and what they print. Three readable games and one damaged file are
 * written to a temporary folder; `update` reads them into a database file there, and the query
 * commands then work from that same file. A test that queries has to run `update` first. Where a
 * trend row's figures are checked, the expected ones come from loading the same replay in the test
 * itself.
 */
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "analysis/game_summary.h"
#include "replay/game_time.h"
#include "replay/replay.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/library_fixtures.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::fixture_game;
using test::lines_of;
using test::race_protoss;
using test::race_terran;
using test::race_zerg;
using test::run_cli;

// The games lie two days apart from this time on, so they fall on different dates in every time
// zone; the day filters depend on that.
constexpr std::uint32_t t0 = 1200000000;
constexpr std::uint32_t day = 86400;

// Gives the day in the machine's own time zone, because the printed dates and the days given to
// --since and --until are local ones. A UTC day would differ from them at some hours in some
// zones.
std::string local_day(std::uint32_t time)
{
    const std::time_t t = time;
    std::tm tm{};
    localtime_r(&t, &tm);
    // A day such as 2008-01-10 takes ten characters and the ending zero.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// googletest makes a new object for each test, so the files are written anew and a test may delete
// one of them.
class LibraryCommandTest : public ::testing::Test {
protected:
    // Must stay above the two paths, which are built from it: members are initialised in the order
    // they are declared.
    test::TempFolder temp;
    fs::path replays = temp.path() / "replays";
    // Ends in a space so that options or a folder can follow directly.
    std::string db = "--db '" + (temp.path() / "library.db").string() + "' ";
    // Alice and Bob meet twice, in swapped places and with Bob changing race; the third game has
    // neither of them. One map name holds a comma, for the CSV output, and also contains the name
    // of another map, for the map filter.
    std::vector<test::ReplayBuilder> games = {
        fixture_game({{"Alice", race_terran, 0, 24}, {"Bob", race_zerg, 0, 40}}, "Lost Temple", t0),
        fixture_game({{"Bob", race_protoss, 0, 16}, {"Alice", race_terran, 0, 32, 4000}}, "Python, the map", t0 + 2 * day),
        fixture_game({{"Carol", race_zerg, 0, 16}, {"Dave", race_zerg, 0, 32}}, "Python", t0 + 4 * day),
    };

    void SetUp() override
    {
        // The number in the file name is the place in `games`, which leads from a printed path
        // back to its builder.
        for (std::size_t i = 0; i < games.size(); ++i)
            test::write_file(replays / ("game" + std::to_string(i) + ".rep"), games[i].str());
        test::write_file(replays / "sub" / "bad.rep", "not a replay, but long enough for the two prefixes of one");
    }

    test::CliRun cli(const std::string& arguments) { return run_cli("library " + arguments, temp.path()); }
    std::string folder() const { return "'" + replays.string() + "'"; }
};

// Reads output that has one JSON object to a line. A line that is not JSON throws, which fails the
// test.
std::vector<nlohmann::ordered_json> json_lines(const std::string& out)
{
    std::vector<nlohmann::ordered_json> objects;
    for (const std::string& line : lines_of(out))
        objects.push_back(nlohmann::ordered_json::parse(line));
    return objects;
}

TEST_F(LibraryCommandTest, UpdatePrintsItsCountsAndReadsOnlyWhatChanged)
{
    // The steps share one library and depend on their order: once the first has recorded all four
    // files, the damaged one included, unchanged files are not counted again.
    const struct {
        const char* what;
        std::string options;
        const char* line;
    } steps[] = {
        {"first", "--jobs 3 ", "3 added, 0 updated, 0 removed, 1 unreadable"},
        {"again", "", "0 added, 0 updated, 0 removed, 0 unreadable"},
        {"without the sub-folder the damaged file is still there", "--no-subfolders ",
         "0 added, 0 updated, 0 removed, 0 unreadable"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const test::CliRun run = cli("update " + db + step.options + folder());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, std::string(step.line) + "\n");
    }
    fs::remove(replays / "game0.rep");
    EXPECT_EQ(cli("update " + db + folder()).out, "0 added, 0 updated, 1 removed, 0 unreadable\n");

    const std::vector<nlohmann::ordered_json> errors = json_lines(cli("games --errors --json " + db).out);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["path"], (replays / "sub" / "bad.rep").string());
    EXPECT_FALSE(errors[0]["error"].get<std::string>().empty());
}

TEST_F(LibraryCommandTest, TrendRowsCarryTheReportsFiguresAndTheirFields)
{
    ASSERT_EQ(cli("update " + db + folder()).status, 0);
    const std::vector<nlohmann::ordered_json> rows = json_lines(cli("trend --json --player Alice " + db).out);
    // Alice is only in the first two games, so row i belongs to games[i].
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        std::istringstream stream = games[i].stream();
        Replay replay;
        replay.load(stream);
        replay.analyse_actions();
        const GameSummary summary = replay.summarize();
        const int slot = i == 0 ? 0 : 1;
        const PlayerSummary& alice = summary.players[static_cast<std::size_t>(slot)];
        const nlohmann::ordered_json& row = rows[i];
        std::vector<std::string> keys;
        for (const auto& item : row.items())
            keys.push_back(item.key());
        // ordered_json keeps the keys as they were written, so their order is checked too.
        EXPECT_EQ(keys, (std::vector<std::string>{"path", "creation_time", "date", "map", "matchup", "length", "apm",
                                                  "eapm", "redundancy"}));
        EXPECT_EQ(row["path"], (replays / ("game" + std::to_string(i) + ".rep")).string());
        EXPECT_EQ(row["creation_time"], replay.header.creation_time());
        EXPECT_EQ(row["date"].get<std::string>().substr(0, 10), local_day(replay.header.creation_time()));
        // Told from Alice's side: her race comes first even when she has the second slot.
        EXPECT_EQ(row["matchup"], i == 0 ? "TvZ" : "TvP");
        EXPECT_EQ(row["length"], frames_to_seconds(summary.last_action_time));
        EXPECT_EQ(row["apm"], alice.apm);
        EXPECT_EQ(row["eapm"], alice.eapm);
        EXPECT_EQ(row["redundancy"], redundancy(alice));
    }
}

TEST_F(LibraryCommandTest, FiltersAndFormats)
{
    ASSERT_EQ(cli("update " + db + folder()).status, 0);
    // Without --player a matchup is found from either side, so zvt finds the Terran and Zerg game.
    // With --player Bob it is read from his side, and as he was the Zerg there, tvz finds nothing.
    // Both end days are included: the same day given twice still yields that day's game.
    const struct {
        std::string arguments;
        std::vector<std::string> maps;
    } cases[] = {
        {"games --json", {"Lost Temple", "Python, the map", "Python"}},
        {"games --json --player Bob --race p", {"Python, the map"}},
        {"games --json --matchup zvt", {"Lost Temple"}},
        {"games --json --player Bob --matchup tvz", {}},
        {"games --json --map PYTHON", {"Python, the map", "Python"}},
        {"games --json --since " + local_day(t0 + 2 * day) + " --until " + local_day(t0 + 2 * day), {"Python, the map"}},
        {"games --json --until " + local_day(t0 + 2 * day), {"Lost Temple", "Python, the map"}},
        {"trend --json --player Alice --map temple", {"Lost Temple"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::CliRun run = cli(c.arguments + " " + db);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> maps;
        for (const nlohmann::ordered_json& row : json_lines(run.out))
            maps.push_back(row["map"]);
        EXPECT_EQ(maps, c.maps);
    }

    const nlohmann::ordered_json alice = json_lines(cli("players --json " + db).out).at(0);
    EXPECT_EQ(alice["name"], "Alice");
    EXPECT_EQ(alice["games"], 2);
    // The nested braces make the object {"T":2}, not an array.
    EXPECT_EQ(alice["races"], nlohmann::ordered_json({{"T", 2}}));
    EXPECT_EQ(alice["first"], t0);
    EXPECT_EQ(alice["last"], t0 + 2 * day);

    // CSV quotes a field with a comma; the header names the columns.
    const std::vector<std::string> csv = lines_of(cli("maps --csv --player Bob " + db).out);
    // The header and Bob's two maps, which may come in either order.
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv[0], "map,games,apm,eapm,redundancy");
    EXPECT_TRUE(csv[1].starts_with("\"Python, the map\",1,") || csv[2].starts_with("\"Python, the map\",1,"));
}

TEST_F(LibraryCommandTest, UsageErrors)
{
    // Each of these is given --db as well, so a missing database option is not the reason for the
    // refusal.
    const char* cases[] = {
        "",
        "bogus",
        "trend",
        "games --race X",
        "games --since 2020-13-01",
        "games --until yesterday",
        "games --min-length ten",
        "games --json --csv",
        "update",
        "matchups",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const test::CliRun run = cli(std::string(arguments) + " " + db);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err, "");
        EXPECT_EQ(run.out, "");
    }
    // A well-formed command that fails on its folder ends with 1, unlike the usage errors above,
    // which end with 2.
    const test::CliRun missing = cli("update " + db + "'" + (temp.path() / "nowhere").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("is not a folder"), std::string::npos);
}

}  // namespace
}  // namespace vantora
