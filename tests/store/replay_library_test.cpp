/*
 * Checks ReplayLibrary, which keeps the games of a folder of replay files in an SQLite database
 * and answers questions about them. The fixture builds four small games and writes them as files,
 * one of them twice, next to a broken replay and a file of another kind. The tests update a
 * library from that folder and compare counts, rows and figures, the figures with those got by
 * loading the same replays directly. Others look at what surrounds the library: foreign or damaged
 * database files, two processes at once, and replay files that must stay untouched.
 */
#include "store/replay_library.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "analysis/game_summary.h"
#include "replay/game_time.h"
#include "replay/replay.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/library_fixtures.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;
using test::fixture_game;
using test::FixturePlayer;
using test::race_protoss;
using test::race_terran;
using test::race_zerg;

constexpr std::uint32_t day = 86400;
constexpr std::uint32_t t0 = 1100000000;

// Four games: Alice plays three of them, one of them a 2v2, and one Terran game twice under two
// names.
std::vector<test::ReplayBuilder> four_games()
{
    // The games are a day apart, oldest first, which is also the order the tests expect from the
    // library. In the third, the slots alternate between the teams, so opponents have to be picked
    // by team and not by position. In the fourth, Obs makes a third side of a game without teams,
    // which is why its matchup is FFA.
    return {
        fixture_game({{"Alice", race_terran, 0, 24, 5000}, {"Bob", race_zerg, 0, 40, 5200}}, "Lost Temple", t0),
        fixture_game({{"Alice", race_protoss, 0, 16}, {"Carol", race_terran, 0, 32, 4000}}, "Python", t0 + day),
        fixture_game({{"Bob", race_zerg, 1, 24}, {"Alice", race_zerg, 2, 48}, {"Dave", race_zerg, 1, 24, 7500},
                      {"Carol", race_protoss, 2, 16}},
                     "Lost Temple II", t0 + 2 * day),
        fixture_game({{"Carol", race_terran, 0, 8}, {"Bob", race_protoss, 0, 24}, {"Obs", race_terran, 0, 0}},
                     "Blue Storm", t0 + 3 * day),
    };
}

// What the report says of one player of one game.
struct Expected {
    std::uint32_t creation_time;
    std::string map;
    // In seconds, up to the last action of the game.
    std::uint32_t length;
    std::uint32_t apm, eapm, redundancy;
};

// Gets the figures without the library: each replay is loaded, its actions analysed, then
// summarised, in that order. Each player's list follows the order of the games given, so its front
// is the oldest game and its back the newest.
std::map<std::string, std::vector<Expected>> expected_by_player(const std::vector<test::ReplayBuilder>& games)
{
    std::map<std::string, std::vector<Expected>> by_player;
    for (const test::ReplayBuilder& game : games) {
        std::istringstream stream = game.stream();
        Replay replay;
        replay.load(stream);
        replay.analyse_actions();
        const GameSummary summary = replay.summarize();
        for (const int slot : replay.players()) {
            // The numbers from players are slots, and the summary is indexed by slot too, so
            // unused slots in between do no harm.
            const PlayerSummary& p = summary.players[static_cast<std::size_t>(slot)];
            by_player[replay.player_name(slot)].push_back({replay.header.creation_time(),
                                                           replay.clean_text(replay.header.map_name()),
                                                           frames_to_seconds(summary.last_action_time), p.apm, p.eapm,
                                                           redundancy(p)});
        }
    }
    return by_player;
}

void put(const fs::path& path, const test::ReplayBuilder& game) { test::write_file(path, game.str()); }

class LibraryTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    fs::path replays = temp.path() / "replays";
    // Lies outside the replays folder, so a test can take write permission from that folder and
    // the library can still be saved.
    fs::path db_file = temp.path() / "data" / "library.db";
    std::vector<test::ReplayBuilder> games = four_games();

    // Seven files with four different games: five readable replays, of which two have the same
    // bytes, one broken replay, and a text file that is not looked at. One name ends in capitals.
    // A first update therefore counts 5 added and 1 unreadable, and the library then holds 4 games
    // in 5 files.
    void write_games()
    {
        put(replays / "one.rep", games[0]);
        put(replays / "sub" / "two.REP", games[1]);
        put(replays / "three.rep", games[2]);
        put(replays / "four.rep", games[3]);
        put(replays / "sub" / "four copy.rep", games[3]);
        test::write_file(replays / "broken.rep", "not a replay, but long enough for the two prefixes of one");
        test::write_file(replays / "notes.txt", "x");
    }

    LibraryCounts update(ReplayLibrary& library, unsigned threads = 1)
    {
        return library.update({replays.string()}, true, threads);
    }
};

// Failures are reported at these lines, not at the caller's, so callers in a loop set a trace that
// names the case.
void expect_counts(const LibraryCounts& counts, std::uint32_t added, std::uint32_t updated, std::uint32_t removed,
                   std::uint32_t unreadable)
{
    EXPECT_EQ(counts.added, added);
    EXPECT_EQ(counts.updated, updated);
    EXPECT_EQ(counts.removed, removed);
    EXPECT_EQ(counts.unreadable, unreadable);
}

TEST_F(LibraryTest, UpdateCountsNewChangedVanishedAndDuplicatedFiles)
{
    write_games();
    ReplayLibrary library(db_file);
    ASSERT_TRUE(library.is_open()) << library.open_error();

    struct Step {
        const char* what;
        std::function<void()> change;
        // These four are what this one update reports; games and files below are the totals of the
        // library after it.
        std::uint32_t added, updated, removed, unreadable;
        std::uint32_t games, files;
    };
    // The steps build on each other and cannot be reordered. In the second, the broken file is
    // still there but counts 0, since it was reported before and has not changed. In the third,
    // the game of one.rep loses its only file and its new bytes are already known from two.REP, so
    // 4 games become 3 in the same 5 files. A mended file counts as updated, not added, because
    // its path was already known as unreadable.
    const Step steps[] = {
        {"first update: the copy is a file of its own but not a game", [] {}, 5, 0, 0, 1, 4, 5},
        {"nothing changed", [] {}, 0, 0, 0, 0, 4, 5},
        {"a file rewritten with another replay's bytes",
         [&] {
             // The next statement moves the file's time an hour on, so that it differs from the
             // one at the first update even if both writes fall into the same tick of the clock.
             put(replays / "one.rep", games[1]);
             fs::last_write_time(replays / "one.rep", fs::last_write_time(replays / "one.rep") + std::chrono::hours(1));
         },
         0, 1, 0, 0, 3, 5},
        {"a duplicate vanishes, the game stays", [&] { fs::remove(replays / "sub" / "four copy.rep"); }, 0, 0, 1, 0, 3,
         4},
        {"a new file and a vanished one",
         [&] {
             // This was the only file of the third game, while the new one brings back the first
             // game, so the number of games stays at 3.
             fs::remove(replays / "three.rep");
             put(replays / "five.rep", games[0]);
         },
         1, 0, 1, 0, 3, 4},
        {"a damaged file mended", [&] { put(replays / "broken.rep", games[2]); }, 0, 1, 0, 0, 4, 5},
        {"a readable file damaged", [&] { test::write_file(replays / "five.rep", "short"); }, 0, 0, 0, 1, 3, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        expect_counts(update(library, 4), step.added, step.updated, step.removed, step.unreadable);
        const LibraryStatus status = library.status();
        EXPECT_EQ(status.games, step.games);
        EXPECT_EQ(status.files, step.files);
    }
    // The broken file was mended on the way and has to be off the list; the one damaged in the
    // last step remains.
    const std::vector<ErrorRow> errors = library.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, (replays / "five.rep").string());
    Replay replay;
    std::istringstream shortened("short");
    // Loads the same short text directly to get the message the library should have kept. The
    // inner catch compares it and throws on, because EXPECT_THROW needs the exception to leave the
    // statement.
    EXPECT_THROW(
        try { replay.load(shortened); } catch (const Replay::E& error) {
            EXPECT_EQ(errors[0].error, error.message());
            throw;
        },
        Replay::E);
}

TEST_F(LibraryTest, ATrendNamesEachGamesOpponents)
{
    write_games();
    ReplayLibrary library(db_file);
    update(library);
    // The other team's players in slot order; without teams, every other player.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"Alice", {"Bob", "Carol", "Bob, Dave"}},
        {"Bob", {"Alice", "Alice, Carol", "Carol, Obs"}},
        {"Carol", {"Alice", "Bob, Dave", "Bob, Obs"}},
        {"Dave", {"Alice, Carol"}},
    };
    // In the third game the slots hold Bob, Alice, Dave and Carol on teams 1, 2, 1 and 2. Alice
    // therefore meets Bob and Dave, and her partner Carol is left out.
    for (const auto& [name, opponents] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> found;
        for (const TrendRow& row : library.trend(name))
            found.push_back(row.opponents);
        EXPECT_EQ(found, opponents);
    }
}

TEST_F(LibraryTest, QueriesGiveTheReportsFigures)
{
    write_games();
    ReplayLibrary library(db_file);
    update(library, 3);
    const auto expected = expected_by_player(games);

    for (const auto& [name, own] : expected) {
        SCOPED_TRACE(name);
        const std::vector<TrendRow> trend = library.trend(name);
        // Fatal on a difference, because the loop below indexes both lists with one counter.
        ASSERT_EQ(trend.size(), own.size());
        for (std::size_t i = 0; i < own.size(); ++i) {
            EXPECT_EQ(trend[i].creation_time, own[i].creation_time);
            EXPECT_EQ(trend[i].map, own[i].map);
            EXPECT_EQ(trend[i].length, own[i].length);
            EXPECT_EQ(trend[i].apm, own[i].apm);
            EXPECT_EQ(trend[i].eapm, own[i].eapm);
            EXPECT_EQ(trend[i].redundancy, own[i].redundancy);
        }
    }

    const std::vector<PlayerRow> players = library.players();
    ASSERT_EQ(players.size(), expected.size());
    for (const PlayerRow& row : players) {
        SCOPED_TRACE(row.name);
        const std::vector<Expected>& own = expected.at(row.name);
        // The averages are taken over games and not rounded, so the sums are doubles: rates of 3
        // and 4 would have to give 3.5.
        double apm = 0, eapm = 0, red = 0;
        for (const Expected& e : own) {
            apm += e.apm;
            eapm += e.eapm;
            red += e.redundancy;
        }
        EXPECT_EQ(row.games, own.size());
        EXPECT_DOUBLE_EQ(row.apm, apm / own.size());
        EXPECT_DOUBLE_EQ(row.eapm, eapm / own.size());
        EXPECT_DOUBLE_EQ(row.redundancy, red / own.size());
        // Front and back are the oldest and newest game because the expected lists follow the
        // order of the games.
        EXPECT_EQ(row.first, own.front().creation_time);
        EXPECT_EQ(row.last, own.back().creation_time);
    }
    // Most games first: Alice, Bob and Carol have three each, in name order.
    EXPECT_EQ(players[0].name, "Alice");
    // Alice played three races once each, so the number of games cannot decide their order: P
    // comes first and Z last.
    ASSERT_EQ(players[0].races.size(), 3u);
    EXPECT_EQ(players[0].races[0].race, 'P');
    EXPECT_EQ(players[0].races[2].race, 'Z');

    const std::vector<MatchupRow> matchups = library.by_matchup("Alice");
    ASSERT_EQ(matchups.size(), 3u);
    // The 2v2 reads PZvZZ because Alice's Zerg and Carol's Protoss form one side.
    for (const MatchupRow& row : matchups)
        EXPECT_TRUE(row.matchup == "TvZ" || row.matchup == "PvT" || row.matchup == "PZvZZ")
            << row.matchup;
    const std::vector<MapRow> maps = library.by_map("Bob");
    ASSERT_EQ(maps.size(), 3u);
    // Bob played each map once, so each row's average is the figure of one game. Comparing the
    // sums leaves open the order in which the maps are listed.
    EXPECT_DOUBLE_EQ(maps[0].apm + maps[1].apm + maps[2].apm,
                     expected.at("Bob")[0].apm + expected.at("Bob")[1].apm + expected.at("Bob")[2].apm);
}

TEST_F(LibraryTest, FiltersKeepTheGamesTheySay)
{
    write_games();
    ReplayLibrary library(db_file);
    update(library);
    struct Case {
        const char* what;
        // Fields that a case does not name keep their defaults and leave out no game.
        LibraryFilter filter;
        std::vector<std::string> maps;
        std::vector<std::string> matchups;
    };
    // Without a player, a typed matchup matches in either order, so zvt finds TvZ. With a player,
    // the first side is that player's: Bob played Zerg against a Terran, so ZvT finds the game and
    // TvZ finds nothing. Both ends of the date range count, which keeps the games at exactly one
    // and two days. Map parts ignore letter case, player names do not.
    const Case cases[] = {
        {"everything", {}, {"Lost Temple", "Python", "Lost Temple II", "Blue Storm"}, {"TvZ", "PvT", "PZvZZ", "FFA"}},
        {"a player, seen from", {.player = "Carol"}, {"Python", "Lost Temple II", "Blue Storm"}, {"TvP", "PZvZZ", "FFA"}},
        {"a player's race", {.player = "Alice", .race = 'Z'}, {"Lost Temple II"}, {"PZvZZ"}},
        {"any player's race", {.race = 'P'}, {"Python", "Lost Temple II", "Blue Storm"}, {"PvT", "PZvZZ", "FFA"}},
        {"matchup either order", {.matchup = "zvt"}, {"Lost Temple"}, {"TvZ"}},
        {"matchup seen from the player", {.player = "Bob", .matchup = "ZvT"}, {"Lost Temple"}, {"ZvT"}},
        {"matchup from the wrong side", {.player = "Bob", .matchup = "TvZ"}, {}, {}},
        {"map part in any case", {.map = "temple"}, {"Lost Temple", "Lost Temple II"}, {"TvZ", "PZvZZ"}},
        {"date range", {.since = t0 + day, .until = t0 + 2 * day}, {"Python", "Lost Temple II"}, {"PvT", "PZvZZ"}},
        {"unknown name", {.player = "alice"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> maps, matchups;
        for (const GameRow& row : library.games(c.filter)) {
            maps.push_back(row.map);
            matchups.push_back(row.matchup);
        }
        EXPECT_EQ(maps, c.maps);
        EXPECT_EQ(matchups, c.matchups);
    }

    // The minimum length is in seconds of the game, to its last action.
    const std::vector<GameRow> all = library.games();
    // The longest length serves as the limit: the game that has it must still pass, so the limit
    // is inclusive, shorter games must drop out, and one second more leaves none.
    std::uint32_t longest = 0;
    for (const GameRow& row : all)
        longest = std::max(longest, row.length);
    for (const GameRow& row : library.games({.min_length = longest}))
        EXPECT_EQ(row.length, longest);
    EXPECT_LT(library.games({.min_length = longest}).size(), all.size());
    EXPECT_TRUE(library.games({.min_length = longest + 1}).empty());

    // Both files of the copied game are listed with it.
    const GameRow& copied = all.back();
    EXPECT_EQ(copied.paths, (std::vector<std::string>{(replays / "four.rep").string(),
                                                      (replays / "sub" / "four copy.rep").string()}));
}

// Files that are not a library of this version, each made by `make`.
struct ForeignFile {
    const char* what;
    std::function<void(const fs::path&)> make;
};

// Builds a real SQLite file, so that the library meets a database that opens well but is not its
// own.
void sqlite_file(const fs::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(LibraryTest, ForeignFilesAreMovedAsideAndRebuilt)
{
    write_games();
    // The two SQLite cases have to be told apart from a library by their content. One has a game
    // table but schema version 7; the other sets no version, which SQLite then reports as 0.
    const ForeignFile files[] = {
        {"zero bytes", [](const fs::path& p) { test::write_file(p, ""); }},
        {"text", [](const fs::path& p) { test::write_file(p, std::string(5000, 'x')); }},
        {"another schema version",
         [](const fs::path& p) { sqlite_file(p, "CREATE TABLE game (x); PRAGMA user_version = 7;"); }},
        {"another program's database", [](const fs::path& p) { sqlite_file(p, "CREATE TABLE t (x);"); }},
        {"a library cut short", [&](const fs::path& p) {
             {
                 // Destroyed at the end of this block, before the bytes are read, so the file is
                 // no longer in use when half of it is cut away.
                 ReplayLibrary library(p);
                 update(library);
             }
             const std::string bytes = test::read_file(p);
             test::write_file(p, bytes.substr(0, bytes.size() / 2));
         }},
    };
    for (const ForeignFile& file : files) {
        SCOPED_TRACE(file.what);
        // A folder for each case, so that the moved file gets the plain .broken name and does not
        // meet that of the case before.
        test::TempFolder folder;
        const fs::path path = folder.path() / "library.db";
        file.make(path);
        // Read before the library is opened, because the opening is what moves the file away.
        const std::string before = test::read_file(path);
        testing::internal::CaptureStderr();
        ReplayLibrary library(path);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(library.is_open()) << library.open_error();
        EXPECT_EQ(test::read_file(folder.path() / "library.db.broken"), before);
        // Exactly one line of message per file, and it has to name the place where the old file
        // went.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("library.db.broken"), std::string::npos) << err;
        // The new library starts empty, so the counts are those of a first update.
        expect_counts(update(library), 5, 0, 0, 1);
    }

    // A second damaged file goes beside the first, which stays.
    const fs::path path = temp.path() / "again.db";
    test::write_file(path.string() + ".broken", "first");
    test::write_file(path, "second");
    testing::internal::CaptureStderr();
    // Opening is enough to move the file; no update is needed. The name .broken is taken, so the
    // second file gets .2.broken and both keep their bytes.
    const ReplayLibrary library(path);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::read_file(path.string() + ".broken"), "first");
    EXPECT_EQ(test::read_file(path.string() + ".2.broken"), "second");
}

TEST_F(LibraryTest, LibraryOfThisVersionIsKept)
{
    write_games();
    {
        ReplayLibrary library(db_file);
        update(library);
    }
    testing::internal::CaptureStderr();
    ReplayLibrary library(db_file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists(db_file.string() + ".broken"));
    EXPECT_EQ(library.status().games, 4u);
    // Zero also for the unreadable file: what the library knows of it outlasts closing and
    // opening.
    expect_counts(update(library), 0, 0, 0, 0);
}

TEST_F(LibraryTest, TwoProgramsUpdatingAtOnceLeaveOneConsistentLibrary)
{
    // Enough files that the two updates overlap.
    for (int i = 0; i < 60; ++i)
        put(replays / ("game" + std::to_string(i) + ".rep"), games[static_cast<std::size_t>(i) % games.size()]);
    // With the 60 replays this makes 61 files. The four games repeat in turn, so each of them is
    // there 15 times.
    test::write_file(replays / "broken.rep", "not a replay, but long enough for the two prefixes of one");
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        // Processes rather than threads, as two running programs would be. Each child opens its
        // own library after the fork, since an SQLite connection must not be carried across one.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ReplayLibrary library(db_file);
            // How the files divide between the two children depends on timing, so each one is held
            // only to the total of 61. The child then leaves through _exit, which skips the rest
            // of the test and the cleanup of the fixture; the temporary folder is the parent's to
            // remove.
            const LibraryCounts counts = library.update({replays.string()}, true, 2);
            ::_exit(library.is_open() && counts.added + counts.updated + counts.unreadable <= 61 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal fails here as well, not just one that returned 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ReplayLibrary library(db_file);
    ASSERT_TRUE(library.is_open());
    // However the work was divided, the result has to be that of a single update: 4 games, 60
    // files and 1 unreadable.
    const LibraryStatus status = library.status();
    EXPECT_EQ(status.games, 4u);
    EXPECT_EQ(status.files, 60u);
    EXPECT_EQ(status.unreadable, 1u);
    EXPECT_FALSE(fs::exists(db_file.string() + ".broken"));
    // Nothing may be left over or half recorded, so one more update finds no work.
    expect_counts(update(library), 0, 0, 0, 0);
    for (const auto& [name, own] : expected_by_player(games))
        EXPECT_EQ(library.trend(name).size(), own.size()) << name;
}

TEST_F(LibraryTest, ReplayFilesAreOnlyRead)
{
    write_games();
    std::map<fs::path, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(replays))
        if (entry.is_regular_file())
            before[entry.path()] = test::read_file(entry.path());
    // Without write permission on the folder, an attempt to create, rename or remove a file
    // directly in it fails. It is given back below, as the temporary folder could otherwise not be
    // cleared.
    fs::permissions(replays, fs::perms::owner_write, fs::perm_options::remove);
    ReplayLibrary library(db_file);
    expect_counts(update(library), 5, 0, 0, 1);
    fs::permissions(replays, fs::perms::owner_write, fs::perm_options::add);
    std::map<fs::path, std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(replays))
        if (entry.is_regular_file())
            after[entry.path()] = test::read_file(entry.path());
    // Comparing the maps finds changed bytes as well as files that were added or went missing.
    EXPECT_EQ(after, before);
}

TEST_F(LibraryTest, UnusableFileGivesNothingRatherThanFailing)
{
    write_games();
    test::write_file(temp.path() / "plain", "x");
    // The parent of this path is a plain file, so no database can be created below it.
    ReplayLibrary library(temp.path() / "plain" / "library.db");
    EXPECT_FALSE(library.is_open());
    EXPECT_FALSE(library.open_error().empty());
    // The replays are there and readable, yet the counts are zero, because without a database
    // nothing can be recorded.
    expect_counts(update(library), 0, 0, 0, 0);
    EXPECT_TRUE(library.games().empty());
    EXPECT_TRUE(library.players().empty());
}

}  // namespace
}  // namespace vantora
