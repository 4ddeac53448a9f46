#pragma once

// What the Trends page shows, computed without a window: the player list with its search and
// sort, a player's games through the filters, the moving means, the plot's series, and the
// matchup and map tables. Everything comes from the replay library's rows; nothing is analysed
// here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/replay_library.h"
#include "views/graph_model.h"

namespace vantora {

// The filters of the row above the lists, in the order of their combo items.
enum class MatchupChoice { all, vs_terran, vs_zerg, vs_protoss, team_games };
enum class PeriodChoice { all, last_30_days, last_90_days, last_365_days };

inline constexpr std::array<const char*, 5> matchup_choice_texts = {"All", "vs Terran", "vs Zerg", "vs Protoss",
                                                                    "team games"};
inline constexpr std::array<const char*, 4> period_choice_texts = {"All games", "last 30 days", "last 90 days",
                                                                   "last 365 days"};

// Short games and early leaves distort the rates: by default only games of 5 minutes and more count.
inline constexpr std::uint32_t minimum_game_seconds = 300;

struct TrendsFilter {
    MatchupChoice matchup = MatchupChoice::all;
    PeriodChoice period = PeriodChoice::all;
    bool long_games_only = true;
};

// Whether a game of the player passes the filters at `now` (Unix seconds). A matchup is "vs Terran"
// when it is one against one and the other side is Terran; a team game has a side of more than one.
bool passes(const TrendRow& game, const TrendsFilter& filter, std::uint32_t now);

// The mean of each value and the up to `window` - 1 values before it.
std::vector<double> moving_mean(std::span<const double> values, std::size_t window = 10);

// A text folded for a search that ignores letter case: ASCII, Latin-1, Greek and Cyrillic capitals
// become small letters, every other character stays as it is. Bytes that are not UTF-8 stay too.
std::string fold_case(std::string_view text);

// The player list's columns.
enum class PlayerColumn { player, games, race, apm, eapm, last_game };
inline constexpr int player_column_count = 6;

// The race a player played most, 'R' standing for Random; on a tie, the first of P, T, Z, R.
char main_race(const PlayerRow& player);

// The players of the library, as the list shows them: those whose name contains the search text
// (letter case aside), sorted by one column in one direction, equal values by name (ascending).
class PlayerList {
public:
    void assign(std::vector<PlayerRow> players);
    // Keeps the players whose name contains `text`; an empty text keeps all.
    void find(std::string_view text);
    void sort(PlayerColumn column, bool ascending);

    std::size_t size() const { return shown_.size(); }
    const PlayerRow& row(std::size_t shown) const { return players_[shown_[shown]]; }
    std::string text(std::size_t shown, PlayerColumn column) const;
    // The shown row of the player `name`; none when it is not shown.
    std::optional<std::size_t> find_row(std::string_view name) const;
    // The name found in the most games of the library, the first in the library's order; "" without players.
    std::string user() const;
    std::size_t player_count() const { return players_.size(); }

    PlayerColumn column() const { return column_; }
    bool ascending() const { return ascending_; }

private:
    void refilter();

    std::vector<PlayerRow> players_;
    std::vector<std::string> folded_;
    std::vector<std::size_t> sorted_;  // every player, in the sort order
    std::vector<std::size_t> shown_;   // the shown players, in the sort order
    std::string find_;
    PlayerColumn column_ = PlayerColumn::games;
    bool ascending_ = false;
};

// The game list's columns.
enum class GameColumn { date, map, matchup, opponents, length, apm, eapm };
inline constexpr int game_column_count = 7;

// A length in seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string length_text(std::uint32_t seconds);
std::string game_text(const TrendRow& game, GameColumn column);

// One row of the matchup table (Matchup, Games, APM, EAPM, Redundancy) or of the map table (Map,
// Games, APM, EAPM).
struct GroupRow {
    std::string text;
    std::uint32_t games = 0;
    double apm = 0;
    double eapm = 0;
    double redundancy = 0;
};

// The games grouped by `key` (a matchup or a map), the most games first, then by text; at most
// `limit` groups.
std::vector<GroupRow> group_games(std::span<const TrendRow> games, std::string TrendRow::*key,
                                  std::size_t limit = SIZE_MAX);
// The text of column `column` of a group's row: the text, the games, then the means of APM, EAPM
// and redundancy, as whole numbers.
std::string group_text(const GroupRow& group, int column);
// A mean as a whole number, "%.0f".
std::string mean_text(double mean);

// One player's games through the filters, with what the plot and the tables show of them.
struct PlayerTrend {
    std::vector<TrendRow> games;  // by creation time, as the plot shows them
    std::vector<double> apm;
    std::vector<double> eapm;
    std::vector<double> apm_mean;   // over the last 10 games
    std::vector<double> eapm_mean;
    double mean_apm = 0;
    double mean_eapm = 0;
    std::vector<GroupRow> matchups;
    std::vector<GroupRow> maps;  // the ten played most
};
PlayerTrend player_trend(std::span<const TrendRow> all_games, const TrendsFilter& filter, std::uint32_t now);

// The order the game list shows a trend's games in: sorted by one column, ties by time.
std::vector<std::size_t> game_order(std::span<const TrendRow> games, GameColumn column, bool ascending);

// The plot of a trend: x is the game's position, y the rates. Series in drawing order: APM as a
// thin line with dots, EAPM as a thicker line, the two moving means, the two dashed means; the
// APM dots and the EAPM line can be picked. With `legend` the entries naming them.
inline constexpr std::size_t trend_apm_dots = 1;
inline constexpr std::size_t trend_eapm_line = 2;
struct TrendPlot {
    std::vector<PlotSeries> series;
    std::vector<LegendEntry> legend;
    PlotRange range;
};
TrendPlot trend_plot(const PlayerTrend& trend);

// The x label at a grid line: the date of the game nearest to `value`; "" beyond the games.
std::string trend_x_label(std::span<const TrendRow> games, double value);
// What the mouse over game `index` shows: date, map, matchup, APM and EAPM.
std::string trend_point_text(const TrendRow& game);

// "%u games of %u players in the library", or the hint to fill an empty library.
std::string trends_status_text(std::uint32_t games, std::uint32_t players);

}  // namespace vantora
