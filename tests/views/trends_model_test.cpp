// The Trends page's rows without a display: the player list's search and sort, a player's games
// through the filters of a small library built from fixture replays, the moving means, the tables
// and the plot.

#include "views/trends_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/catalog_text.h"
#include "store/replay_library.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/library_fixtures.h"

namespace vantora {
namespace {

using test::fixture_game;
using test::race_protoss;
using test::race_terran;
using test::race_zerg;

// Reads the rows through size and row, so a test compares what the list shows after its search and
// sort, in order.
std::vector<std::string> names(const PlayerList& list) {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < list.size(); ++i) all.push_back(list.row(i).name);
    return all;
}

// The rows hold ties on purpose: alice and Émile share 3 games, alice and carol share the APM 100.
// alice has two races, P in 2 of her 3 games, so a sort by race has to place her under P.
PlayerList four_players() {
    PlayerList list;
    list.assign({
        {"alice", 3, {{'P', 2}, {'T', 1}}, 100, 50, 0, 10, 300},
        {"Bob", 5, {{'Z', 5}}, 150, 40, 0, 10, 100},
        {"\xC3\x89mile", 3, {{'R', 3}}, 120, 60, 0, 10, 200},
        {"carol", 1, {{'T', 1}}, 100, 70, 0, 10, 400},
    });
    return list;
}

// Equal values stay in ascending name order in both directions, so a descending list is not the
// ascending one reversed. By games, alice comes before Émile both ways. Names compare without
// letter case, which puts alice before Bob, and the accented É comes after the plain letters.
TEST(TrendsPlayers, EveryColumnSortsBothWaysEqualValuesByName) {
    const std::string emile = "\xC3\x89mile";
    struct Case {
        PlayerColumn column;
        std::vector<std::string> ascending;
        std::vector<std::string> descending;
    };
    const std::vector<Case> cases = {
        {PlayerColumn::player, {"alice", "Bob", "carol", emile}, {emile, "carol", "Bob", "alice"}},
        {PlayerColumn::games, {"carol", "alice", emile, "Bob"}, {"Bob", "alice", emile, "carol"}},
        {PlayerColumn::race, {"alice", emile, "carol", "Bob"}, {"Bob", "carol", emile, "alice"}},
        {PlayerColumn::apm, {"alice", "carol", emile, "Bob"}, {"Bob", emile, "alice", "carol"}},
        {PlayerColumn::eapm, {"Bob", "alice", emile, "carol"}, {"carol", emile, "alice", "Bob"}},
        {PlayerColumn::last_game, {"Bob", emile, "alice", "carol"}, {"carol", "alice", emile, "Bob"}},
    };
    // One list goes through all the cases, so each sort starts from the order the last one left.
    // The expected order of ties must not depend on it.
    PlayerList list = four_players();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.column));
        list.sort(c.column, true);
        EXPECT_EQ(names(list), c.ascending);
        EXPECT_EQ(list.column(), c.column);
        EXPECT_TRUE(list.ascending());
        list.sort(c.column, false);
        EXPECT_EQ(names(list), c.descending);
    }
}

// The search matches text anywhere in a name and hides the other rows, which keep their order.
// Here that order is the last game's, ascending: Bob 100, Émile 200, alice 300, carol 400.
TEST(TrendsPlayers, FindIgnoresLetterCaseAndKeepsTheSort) {
    const std::string emile = "\xC3\x89mile";
    PlayerList list = four_players();
    list.sort(PlayerColumn::last_game, true);
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {"Bob", emile, "alice", "carol"}},
        {"O", {"Bob", "carol"}},
        {"\xC3\xA9MIL", {emile}},  // "éMIL"
        {"L", {emile, "alice", "carol"}},
        {"x", {}},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        list.find(text);
        EXPECT_EQ(names(list), shown);
    }
    // A new sort keeps the search.
    list.find("o");
    list.sort(PlayerColumn::player, false);
    EXPECT_EQ(names(list), (std::vector<std::string>{"carol", "Bob"}));
    // Rows are counted among those shown: in carol, Bob the row of Bob is 1. alice has no "o" in
    // her name, so she is hidden and has no row, though she is still in the list.
    EXPECT_EQ(list.find_row("Bob"), std::optional<std::size_t>(1));
    EXPECT_EQ(list.find_row("alice"), std::nullopt);
    EXPECT_EQ(list.text(1, PlayerColumn::race), "Z");
    EXPECT_EQ(list.text(1, PlayerColumn::games), "5");
    EXPECT_EQ(list.text(1, PlayerColumn::last_game), date_text(100));

    // Folding covers Latin, Cyrillic and Greek capitals. The sign × lies among the Latin capitals
    // but has no small form and stays, Σ changes its first byte too (CE A3 to CF 83), and the byte
    // FF, which is not UTF-8, passes through unchanged.
    EXPECT_EQ(fold_case("\xC3\x89\xC3\x97\xD0\x96\xCE\xA3 ABC \xFF"), "\xC3\xA9\xC3\x97\xD0\xB6\xCF\x83 abc \xFF");
}

// There is a mean for each game, over that game and up to nine before it. In the case of twelve
// the eleventh mean drops the first value: 2 to 10 add up to 54, with 21 that is 75, and 75 / 10 =
// 7.5. The twelfth is (52 + 21 + 32) / 10 = 10.5.
TEST(TrendsMeans, TheMeanOfTheLastTenGames) {
    struct Case {
        const char* name;
        std::vector<double> values;
        std::vector<double> means;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"one game", {70}, {70}},
        {"fewer than ten", {10, 20, 60}, {10, 15, 30}},
        {"twelve", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 32}, {1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 7.5, 10.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> means = moving_mean(c.values);
        // The sizes must agree before the loop, which uses one index for both vectors.
        ASSERT_EQ(means.size(), c.means.size());
        for (std::size_t i = 0; i < means.size(); ++i) EXPECT_DOUBLE_EQ(means[i], c.means[i]) << i;
    }
}

constexpr std::uint32_t day = 86400;
// A fixed present moment: the games are dated back from it and the period filters count from it,
// so the results do not change with the clock.
constexpr std::uint32_t now = 1700000000;

// Writes five replays, reads them into a library and takes Ann's games from it. The tests name a
// game by its position in `all`, where a.rep to e.rep are 0 to 4, oldest first.
class TrendsLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // Players acting until frame 8000, 5:36 into the game; those of c.rep stop before 5 minutes.
        const auto p = [](const char* name, std::uint8_t race, std::uint8_t team = 0, std::uint32_t every = 24) {
            // 8000 frames in 336 seconds make 42 ms a frame, so the 4000 frames of c.rep last 168
            // seconds, or 2:48.
            return test::FixturePlayer{name, race, team, every, 8000};
        };
        // The ages of 200, 60, 20, 10 and 5 days put the games on different sides of the 30, 90
        // and 365 day limits. In the two-player games both players have team 0 and still count as
        // opponents; only d.rep has real teams, Ann and Dan against Bob and Cid.
        const std::vector<std::pair<std::string, test::ReplayBuilder>> games = {
            {"a.rep", fixture_game({p("Ann", race_terran), p("Bob", race_zerg)}, "Lost Temple", now - 200 * day)},
            {"b.rep", fixture_game({p("Ann", race_protoss), p("Cid", race_terran)}, "Python", now - 60 * day)},
            {"c.rep", fixture_game({{"Ann", race_zerg, 0, 24, 4000}, {"Bob", race_protoss, 0, 24, 4000}}, "Python",
                                   now - 20 * day)},
            {"d.rep", fixture_game({p("Ann", race_terran, 1), p("Dan", race_terran, 1, 32), p("Bob", race_zerg, 2),
                                    p("Cid", race_protoss, 2, 40)},
                                   "Lost Temple", now - 10 * day)},
            {"e.rep", fixture_game({p("Ann", race_terran, 0, 16), p("Cid", race_terran)}, "Python", now - 5 * day)},
        };
        for (const auto& [name, game] : games) test::write_file(folder.path() / "replays" / name, game.str());
        library.update({(folder.path() / "replays").string()}, true, 2);
        all = library.trend("Ann");
        // A fatal failure here keeps the test's body from running, so the tests can use all[0] to
        // all[4] without checking again.
        ASSERT_EQ(all.size(), games.size());
    }

    // The positions in `all` of the games a filter keeps.
    std::vector<std::size_t> kept(const TrendsFilter& filter) const {
        const PlayerTrend trend = player_trend(all, filter, now);
        std::vector<std::size_t> positions;
        for (const TrendRow& game : trend.games) {
            // Games are matched by path, which differs for each fixture. The positions come out in
            // the order of trend.games, so a wrong order fails the comparison as well as a wrong
            // choice.
            for (std::size_t i = 0; i < all.size(); ++i) {
                if (all[i].path == game.path) positions.push_back(i);
            }
        }
        return positions;
    }

    // The folder has to be declared before the library, whose initializer uses its path. Members
    // are destroyed in reverse, so the library goes first.
    test::TempFolder folder;
    ReplayLibrary library{folder.path() / "library.db"};
    std::vector<TrendRow> all;
};

// Ann plays in all five games, Bob and Cid in three each and Dan in one. Ann is Terran in a, d and
// e, Protoss in b and Zerg in c, so her race is shown as T.
TEST_F(TrendsLibraryTest, TheUserIsTheNameOfTheMostGames) {
    PlayerList list;
    list.assign(library.players());
    list.sort(PlayerColumn::player, true);
    EXPECT_EQ(list.user(), "Ann");
    EXPECT_EQ(names(list), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dan"}));
    EXPECT_EQ(list.text(0, PlayerColumn::games), "5");
    EXPECT_EQ(list.text(0, PlayerColumn::race), "T");
    EXPECT_EQ(PlayerList().user(), "");
}

TEST_F(TrendsLibraryTest, FiltersKeepTheirGames) {
    struct Case {
        const char* name;
        TrendsFilter filter;
        std::vector<std::size_t> games;
    };
    // A filter that leaves out its later members takes their defaults: all periods, and games of
    // at least 5 minutes only. That is why "vs Protoss" keeps nothing, as c.rep is too short. The
    // "vs" choices take two-player games only: d.rep has a Zerg and a Protoss opponent but appears
    // under neither.
    const std::vector<Case> cases = {
        {"all, at least 5 minutes", {}, {0, 1, 3, 4}},
        {"all, short ones too", {MatchupChoice::all, PeriodChoice::all, false}, {0, 1, 2, 3, 4}},
        {"vs Terran", {MatchupChoice::vs_terran}, {1, 4}},
        {"vs Zerg", {MatchupChoice::vs_zerg}, {0}},
        {"vs Protoss with short games", {MatchupChoice::vs_protoss, PeriodChoice::all, false}, {2}},
        {"vs Protoss", {MatchupChoice::vs_protoss}, {}},
        {"team games", {MatchupChoice::team_games}, {3}},
        {"last 30 days", {MatchupChoice::all, PeriodChoice::last_30_days}, {3, 4}},
        {"last 90 days", {MatchupChoice::all, PeriodChoice::last_90_days}, {1, 3, 4}},
        {"last 365 days", {MatchupChoice::all, PeriodChoice::last_365_days}, {0, 1, 3, 4}},
        {"last 30 days, vs Terran", {MatchupChoice::vs_terran, PeriodChoice::last_30_days}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kept(c.filter), c.games);
    }
    // The races on a side are not in the order of the names: Bob is Zerg and Cid Protoss, yet the
    // letters read PZ.
    EXPECT_EQ(all[3].matchup, "TTvPZ");
    EXPECT_EQ(all[3].opponents, "Bob, Cid");
}

TEST_F(TrendsLibraryTest, TheTablesThePlotAndTheGameList) {
    // The default filter drops c.rep, so positions shift from here on: trend.games[2] is all[3],
    // and trend.games[3] is all[4].
    const PlayerTrend trend = player_trend(all, {}, now);
    ASSERT_EQ(trend.games.size(), 4u);
    const auto expect_group = [](const GroupRow& row, const std::string& text, std::vector<const TrendRow*> games) {
        SCOPED_TRACE(text);
        EXPECT_EQ(row.text, text);
        EXPECT_EQ(row.games, games.size());
        // The sums are doubles, so the divisions below keep their fractions. At least one game
        // must be given, or they would divide by zero.
        double apm = 0, eapm = 0, redundancy = 0;
        for (const TrendRow* game : games) {
            apm += game->apm;
            eapm += game->eapm;
            redundancy += game->redundancy;
        }
        EXPECT_DOUBLE_EQ(row.apm, apm / games.size());
        EXPECT_DOUBLE_EQ(row.eapm, eapm / games.size());
        EXPECT_DOUBLE_EQ(row.redundancy, redundancy / games.size());
    };
    // One game each: by text.
    ASSERT_EQ(trend.matchups.size(), 4u);
    expect_group(trend.matchups[0], "PvT", {&all[1]});
    expect_group(trend.matchups[1], "TTvPZ", {&all[3]});
    expect_group(trend.matchups[2], "TvT", {&all[4]});
    expect_group(trend.matchups[3], "TvZ", {&all[0]});
    // Groups with more games come first, equal ones by text. Both maps have two games here, so
    // Lost Temple leads; with c.rep counted below, Python has three and moves ahead.
    ASSERT_EQ(trend.maps.size(), 2u);
    expect_group(trend.maps[0], "Lost Temple", {&all[0], &all[3]});
    const GroupRow row{"Luna", 3, 151.5, 98.4, 12.6};
    // Numbers are rounded, not cut off: 151.5 gives 152, 98.4 gives 98 and 12.6 gives 13. A column
    // past the last one gives an empty text.
    const std::vector<std::string> texts = {"Luna", "3", "152", "98", "13", ""};
    for (int column = 0; column < 6; ++column) EXPECT_EQ(group_text(row, column), texts[column]) << column;
    expect_group(trend.maps[1], "Python", {&all[1], &all[4]});
    // Short games count once the box is cleared: Python then leads.
    const PlayerTrend with_short = player_trend(all, {MatchupChoice::all, PeriodChoice::all, false}, now);
    ASSERT_FALSE(with_short.maps.empty());
    expect_group(with_short.maps[0], "Python", {&all[1], &all[2], &all[4]});

    // A point per game, the means over up to ten of them, the dashed player means.
    const TrendPlot plot = trend_plot(trend);
    ASSERT_EQ(plot.series.size(), 7u);
    const PlotSeries& dots = plot.series[trend_apm_dots];
    EXPECT_EQ(dots.kind, SeriesKind::dots);
    EXPECT_TRUE(dots.pickable);
    ASSERT_EQ(dots.points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dots.points[i], (PlotPoint{static_cast<double>(i), static_cast<double>(trend.games[i].apm)}));
        EXPECT_EQ(plot.series[trend_eapm_line].points[i].y, trend.games[i].eapm);
    }
    // Series 3 is the moving mean of the APM. Its second point covers the first two games, and
    // dividing by 2.0 keeps a half that whole numbers would lose.
    EXPECT_DOUBLE_EQ(plot.series[3].points[1].y, (trend.games[0].apm + trend.games[1].apm) / 2.0);
    EXPECT_EQ(plot.series[5].pen_style, PS_DASH);
    EXPECT_DOUBLE_EQ(plot.series[5].points[0].y, trend.mean_apm);
    // A game's x is its position, so four games span 0 to 3.
    EXPECT_EQ(plot.range.x_min, 0);
    EXPECT_EQ(plot.range.x_max, 3);
    EXPECT_GE(plot.range.y_max, std::max(trend.games[0].apm, trend.games[0].eapm));
    EXPECT_EQ(plot.legend.size(), 6u);
    // A place on the axis takes the nearest game: 1.4 rounds to game 1, while 3.6 rounds to 4,
    // past the last game, and gets no label.
    EXPECT_EQ(trend_x_label(trend.games, 1.4), date_text(trend.games[1].creation_time));
    EXPECT_EQ(trend_x_label(trend.games, 3.6), "");
    EXPECT_EQ(trend_point_text(trend.games[2]),
              date_text(trend.games[2].creation_time) + "\nLost Temple\nTTvPZ\nAPM " + std::to_string(trend.games[2].apm) +
                  ", EAPM " + std::to_string(trend.games[2].eapm));

    // The game list's sort: newest first by date, APM both ways.
    EXPECT_EQ(game_order(trend.games, GameColumn::date, false), (std::vector<std::size_t>{3, 2, 1, 0}));
    std::vector<std::size_t> by_apm = game_order(trend.games, GameColumn::apm, true);
    // Neighbours may be equal, since games can share an APM.
    for (std::size_t i = 1; i < by_apm.size(); ++i) EXPECT_LE(trend.games[by_apm[i - 1]].apm, trend.games[by_apm[i]].apm);
    // Games on the same map stay in their earlier order: 0 and 2 on Lost Temple, then 1 and 3 on
    // Python.
    EXPECT_EQ(game_order(trend.games, GameColumn::map, true), (std::vector<std::size_t>{0, 2, 1, 3}));
    EXPECT_EQ(game_text(trend.games[2], GameColumn::opponents), "Bob, Cid");

    // One game alone still spans the plot; none gives an empty plot without legend.
    const PlayerTrend one = player_trend(std::span(all).first(1), {}, now);
    // The only game has x 0, which would leave a range of no width, so it is widened by 1 on both
    // sides.
    EXPECT_EQ(trend_plot(one).range.x_min, -1);
    EXPECT_EQ(trend_plot(one).range.x_max, 1);
    EXPECT_TRUE(trend_plot(player_trend({}, {}, now)).legend.empty());
}

TEST(TrendsTexts, StatusAndLengths) {
    EXPECT_EQ(trends_status_text(0, 0), "No games yet: choose your replay folder on the Browser page and press Refresh");
    EXPECT_EQ(trends_status_text(40213, 5000), "40213 games of 5000 players in the library");
    // Hours appear from 3600 seconds on, and only then do the minutes take two digits: 7384 = 2 *
    // 3600 + 3 * 60 + 4 gives 2:03:04, but 336 gives 5:36.
    const std::vector<std::pair<std::uint32_t, std::string>> lengths = {
        {0, "0:00"}, {59, "0:59"}, {336, "5:36"}, {3599, "59:59"}, {3600, "1:00:00"}, {7384, "2:03:04"}};
    for (const auto& [seconds, text] : lengths) EXPECT_EQ(length_text(seconds), text);
}

}  // namespace
}  // namespace vantora
