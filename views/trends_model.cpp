/*
 * Computes the page's lists, tables, texts and plot from library rows. player_trend filters a
 * player's games with passes, then derives the rates, moving means and grouped tables from the
 * games that are left; trend_plot turns that result into series, legend and range. PlayerList
 * leaves its rows in place and works with indices: sort orders all of them, and refilter picks the
 * shown ones out of that order, so a new search needs no new sort.
 */
#include "views/trends_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>

#include "replay/utf8_text.h"
#include "store/catalog_text.h"

namespace vantora {
namespace {

constexpr std::uint32_t day_seconds = 86400;

// The sides of a matchup text such as "PTvZZ".
std::vector<std::string_view> sides(std::string_view matchup) {
    // The result has at least one part: "FFA", without a 'v', comes back whole, while "PTvZZ"
    // gives "PT" and "ZZ".
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t v = matchup.find('v'); v != std::string_view::npos; v = matchup.find('v', start)) {
        parts.push_back(matchup.substr(start, v - start));
        start = v + 1;
    }
    parts.push_back(matchup.substr(start));
    return parts;
}

// The opponent is read from the second side, so the text has to name the player's own side first:
// "PvT" matches 'T', "TvP" does not. Both sides must be a single letter.
bool against(std::string_view matchup, char race) {
    const std::vector<std::string_view> parts = sides(matchup);
    return parts.size() == 2 && parts[0].size() == 1 && parts[1].size() == 1 && parts[1][0] == race;
}

// One side of two letters is enough, so "PvTZ" counts as well as "PTvZZ", but "PvTvZ" does not.
bool team_game(std::string_view matchup) {
    if (matchup == "FFA") return false;
    const std::vector<std::string_view> parts = sides(matchup);
    return parts.size() >= 2 && std::any_of(parts.begin(), parts.end(), [](std::string_view side) { return side.size() > 1; });
}

// Appends a code point as one to four UTF-8 bytes. Shifts bind tighter than |, so 0xE9 gives 0xC0
// | 3 = 0xC3 and then 0x80 | 0x29 = 0xA9.
void encode(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Each range lies a fixed distance from its small letters: 32, or 80 for the last one, where 0x401
// becomes 0x451. The Latin-1 range stops at 0xDE because 0xDF is already a small letter, and 0x3A2
// is left out because no character is assigned to it.
std::uint32_t small_letter(std::uint32_t code) {
    if (code >= 'A' && code <= 'Z') return code + 32;
    if (code >= 0xC0 && code <= 0xDE && code != 0xD7) return code + 32;  // Latin-1, not the multiplication sign
    if (code >= 0x391 && code <= 0x3A9 && code != 0x3A2) return code + 32;  // Greek
    if (code >= 0x410 && code <= 0x42F) return code + 32;  // Cyrillic
    if (code >= 0x400 && code <= 0x40F) return code + 80;
    return code;
}

std::string number_text(std::uint32_t value) { return std::to_string(value); }

// Needs only operator< and returns -1, 0 or 1, so a caller can reverse a direction by changing the
// sign.
template <class Key>
int compare(const Key& a, const Key& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

bool passes(const TrendRow& game, const TrendsFilter& filter, std::uint32_t now) {
    if (filter.long_games_only && game.length < minimum_game_seconds) return false;
    std::uint32_t days = 0;
    switch (filter.period) {
    case PeriodChoice::all: break;
    case PeriodChoice::last_30_days: days = 30; break;
    case PeriodChoice::last_90_days: days = 90; break;
    case PeriodChoice::last_365_days: days = 365; break;
    }
    if (days > 0) {
        const std::uint32_t span = days * day_seconds;
        // The subtraction is unsigned, so without the test a small `now` would wrap to a huge
        // limit and reject games. 30 days are 2,592,000 seconds, and a game exactly that old still
        // passes.
        const std::uint32_t since = now > span ? now - span : 0;
        if (game.creation_time < since) return false;
    }
    switch (filter.matchup) {
    case MatchupChoice::all: return true;
    case MatchupChoice::vs_terran: return against(game.matchup, 'T');
    case MatchupChoice::vs_zerg: return against(game.matchup, 'Z');
    case MatchupChoice::vs_protoss: return against(game.matchup, 'P');
    case MatchupChoice::team_games: return team_game(game.matchup);
    }
    return true;
}

// A running sum adds the new value and drops the one that leaves the window, so the cost does not
// grow with the window. For 10, 20, 30, 40 and a window of 3 the means are 10, 15, 20, 30: the
// first two divide by the values seen so far. A window of 0 gives zeros.
std::vector<double> moving_mean(std::span<const double> values, std::size_t window) {
    std::vector<double> means(values.size());
    if (window == 0) return means;
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        if (i >= window) sum -= values[i - window];
        means[i] = sum / static_cast<double>(std::min(i + 1, window));
    }
    return means;
}

std::string fold_case(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // The step is one byte for a length of 0 or 1 and the full length otherwise, so the loop
        // moves forward on malformed input too.
        const Utf8Character character = next_utf8_character(text.substr(at));
        // ASCII and stray bytes stay bytes.
        if (character.length <= 1) {
            const char c = text[at];
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            ++at;
        } else {
            encode(small_letter(character.code_point), folded);
            at += character.length;
        }
    }
    return folded;
}

// The letters form the outer loop and the comparison is strict, so a later letter needs more games
// to replace an earlier one: P 5 and Z 5 give 'P'. A player without counted games gets 'R'.
char main_race(const PlayerRow& player) {
    char race = 'R';
    std::uint32_t most = 0;
    for (const char letter : {'P', 'T', 'Z', 'R'}) {
        for (const RaceCount& count : player.races) {
            if (count.race == letter && count.games > most) {
                most = count.games;
                race = letter;
            }
        }
    }
    return race;
}

// folded_ is parallel to players_ and shares its indices, so it has to be rebuilt before sort
// reads it. The sort and the search in force carry over to the new players.
void PlayerList::assign(std::vector<PlayerRow> players) {
    players_ = std::move(players);
    folded_.clear();
    folded_.reserve(players_.size());
    for (const PlayerRow& player : players_) folded_.push_back(fold_case(player.name));
    sort(column_, ascending_);
}

// The search text is folded in the same way as the names, which lets refilter use a plain
// substring search.
void PlayerList::find(std::string_view text) {
    find_ = fold_case(text);
    refilter();
}

void PlayerList::sort(PlayerColumn column, bool ascending) {
    column_ = column;
    ascending_ = ascending;
    // Starts again from the library's order and the current number of players, so no index from an
    // earlier, longer list survives.
    sorted_.resize(players_.size());
    std::iota(sorted_.begin(), sorted_.end(), std::size_t{0});
    const auto order = [&](std::size_t a, std::size_t b) {
        const PlayerRow& x = players_[a];
        const PlayerRow& y = players_[b];
        int c = 0;
        switch (column) {
        case PlayerColumn::player: c = compare(folded_[a], folded_[b]); break;
        case PlayerColumn::games: c = compare(x.games, y.games); break;
        case PlayerColumn::race: c = compare(main_race(x), main_race(y)); break;
        case PlayerColumn::apm: c = compare(x.apm, y.apm); break;
        case PlayerColumn::eapm: c = compare(x.eapm, y.eapm); break;
        case PlayerColumn::last_game: c = compare(x.last, y.last); break;
        }
        // The direction is the column's; equal values stay in name order either way.
        if (!ascending) c = -c;
        // The raw names also settle names that are equal once folded, such as "Ann" and "ANN".
        // std::sort is not stable, so without this step equal rows could change places between
        // sorts.
        if (c == 0) c = compare(x.name, y.name);
        return c < 0;
    };
    std::sort(sorted_.begin(), sorted_.end(), order);
    refilter();
}

void PlayerList::refilter() {
    shown_.clear();
    if (find_.empty()) {
        shown_ = sorted_;
        return;
    }
    // Walking sorted_ gives the shown rows their order without sorting. The match may start
    // anywhere in the name: "an" finds both "Dan" and "Andy".
    for (const std::size_t index : sorted_) {
        if (folded_[index].find(find_) != std::string::npos) shown_.push_back(index);
    }
}

// `shown` is a row of the filtered list, not an index into players_, and must be below size().
std::string PlayerList::text(std::size_t shown, PlayerColumn column) const {
    const PlayerRow& player = row(shown);
    switch (column) {
    case PlayerColumn::player: return player.name;
    case PlayerColumn::games: return number_text(player.games);
    case PlayerColumn::race: return std::string(1, main_race(player));
    case PlayerColumn::apm: return mean_text(player.apm);
    case PlayerColumn::eapm: return mean_text(player.eapm);
    case PlayerColumn::last_game: return date_text(player.last);
    }
    return {};
}

// Unlike the search, this compares the exact name, letter case included. The row it returns holds
// only until the next assign, find or sort.
std::optional<std::size_t> PlayerList::find_row(std::string_view name) const {
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (players_[shown_[i]].name == name) return i;
    }
    return std::nullopt;
}

// Goes through players_ and not the shown rows, so search and sort do not affect the answer. The
// strict comparison keeps the earlier player on a tie: of 8, 12 and 12 games the second wins.
std::string PlayerList::user() const {
    const PlayerRow* best = nullptr;
    for (const PlayerRow& player : players_) {
        if (best == nullptr || player.games > best->games) best = &player;
    }
    return best == nullptr ? std::string() : best->name;
}

// % and / have equal rank and run from left to right: for 3725 seconds, 3725 % 3600 is 125 and 125
// / 60 is 2, which gives "1:02:05". 125 seconds give "2:05".
std::string length_text(std::uint32_t seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    }
    return text;
}

std::string game_text(const TrendRow& game, GameColumn column) {
    switch (column) {
    case GameColumn::date: return date_text(game.creation_time);
    case GameColumn::map: return game.map;
    case GameColumn::matchup: return game.matchup;
    case GameColumn::opponents: return game.opponents;
    case GameColumn::length: return length_text(game.length);
    case GameColumn::apm: return number_text(game.apm);
    case GameColumn::eapm: return number_text(game.eapm);
    }
    return {};
}

// Both tables share these column numbers; the map table just leaves out the last one.
std::string group_text(const GroupRow& group, int column) {
    switch (column) {
    case 0: return group.text;
    case 1: return number_text(group.games);
    case 2: return mean_text(group.apm);
    case 3: return mean_text(group.eapm);
    case 4: return mean_text(group.redundancy);
    default: return {};
    }
}

// Rounds instead of cutting: 149.6 becomes "150".
std::string mean_text(double mean) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", mean);
    return text;
}

// `key` points to a string member of TrendRow, so one function can group by matchup or by map.
std::vector<GroupRow> group_games(std::span<const TrendRow> games, std::string TrendRow::*key, std::size_t limit) {
    struct Sums {
        std::uint32_t games = 0;
        double apm = 0, eapm = 0, redundancy = 0;
    };
    std::map<std::string, Sums> by_key;
    for (const TrendRow& game : games) {
        // The first game with a key creates its entry with all sums at zero.
        Sums& sums = by_key[game.*key];
        ++sums.games;
        sums.apm += game.apm;
        sums.eapm += game.eapm;
        sums.redundancy += game.redundancy;
    }
    std::vector<GroupRow> rows;
    rows.reserve(by_key.size());
    for (const auto& [text, sums] : by_key) {
        // An entry exists only once a game has been counted in it, so n is at least 1 and the
        // divisions below are defined.
        const double n = sums.games;
        rows.push_back({text, sums.games, sums.apm / n, sums.eapm / n, sums.redundancy / n});
    }
    // The map keeps them by text, so a stable sort by games leaves ties in text order.
    std::stable_sort(rows.begin(), rows.end(), [](const GroupRow& a, const GroupRow& b) { return a.games > b.games; });
    // The cut comes after the sort, so the groups with the fewest games are the ones dropped.
    if (rows.size() > limit) rows.resize(limit);
    return rows;
}

PlayerTrend player_trend(std::span<const TrendRow> all_games, const TrendsFilter& filter, std::uint32_t now) {
    PlayerTrend trend;
    for (const TrendRow& game : all_games) {
        if (passes(game, filter, now)) trend.games.push_back(game);
    }
    // The rates keep the order of the games, so index i means the same game in games, apm, eapm
    // and both moving means. The plot relies on that and uses i as x.
    for (const TrendRow& game : trend.games) {
        trend.apm.push_back(game.apm);
        trend.eapm.push_back(game.eapm);
    }
    trend.apm_mean = moving_mean(trend.apm);
    trend.eapm_mean = moving_mean(trend.eapm);
    // Without games the overall means keep their 0 instead of becoming 0 / 0.
    if (!trend.games.empty()) {
        const double n = static_cast<double>(trend.games.size());
        trend.mean_apm = std::accumulate(trend.apm.begin(), trend.apm.end(), 0.0) / n;
        trend.mean_eapm = std::accumulate(trend.eapm.begin(), trend.eapm.end(), 0.0) / n;
    }
    // Both tables count the filtered games, so they agree with the plot and the game list.
    trend.matchups = group_games(trend.games, &TrendRow::matchup);
    trend.maps = group_games(trend.games, &TrendRow::map, 10);
    return trend;
}

// Returns positions in `games` and leaves the games themselves where they are. Since ties are
// settled by position, `games` has to come in time order.
std::vector<std::size_t> game_order(std::span<const TrendRow> games, GameColumn column, bool ascending) {
    std::vector<std::size_t> order(games.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The texts are folded once each, not at every comparison.
    std::vector<std::string> folded;
    // For the other columns `folded` stays empty; only the map and opponents cases below read it.
    if (column == GameColumn::map || column == GameColumn::opponents) {
        folded.reserve(games.size());
        for (const TrendRow& game : games) folded.push_back(fold_case(column == GameColumn::map ? game.map : game.opponents));
    }
    const auto before = [&](std::size_t a, std::size_t b) {
        const TrendRow& x = games[a];
        const TrendRow& y = games[b];
        int c = 0;
        switch (column) {
        case GameColumn::date: break;
        case GameColumn::map:
        case GameColumn::opponents: c = compare(folded[a], folded[b]); break;
        case GameColumn::matchup: c = compare(x.matchup, y.matchup); break;
        case GameColumn::length: c = compare(x.length, y.length); break;
        case GameColumn::apm: c = compare(x.apm, y.apm); break;
        case GameColumn::eapm: c = compare(x.eapm, y.eapm); break;
        }
        // Ties, and the date column, by position, which is the time order.
        if (c == 0) c = compare(a, b);
        // The direction is applied after the tie-break, so in a descending sort equal games are
        // turned round too and the latest comes first. No two positions are equal, which fixes the
        // result completely even though std::sort is not stable.
        return ascending ? c < 0 : c > 0;
    };
    std::sort(order.begin(), order.end(), before);
    return order;
}

TrendPlot trend_plot(const PlayerTrend& trend) {
    // Blue for APM, orange for EAPM, lighter for their means (0x00BBGGRR).
    constexpr std::uint32_t apm_colour = 0xFFA05A;
    // With red in the lowest byte, 0x28A0FF is red 0xFF, green 0xA0 and blue 0x28.
    constexpr std::uint32_t eapm_colour = 0x28A0FF;
    constexpr std::uint32_t apm_mean_colour = 0xFFE0B4;
    constexpr std::uint32_t eapm_mean_colour = 0x8CD7FF;
    TrendPlot plot;
    const std::size_t n = trend.games.size();
    const auto points = [&](const std::vector<double>& values) {
        std::vector<PlotPoint> out;
        out.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) out.push_back({static_cast<double>(i), values[i]});
        return out;
    };
    // One game still gets a span: it sits in the middle.
    const double last = n > 1 ? static_cast<double>(n - 1) : 1;
    // One game is plotted at x = 0 in a range from -1 to 1; ten games span 0 to 9. No games also
    // give -1 to 1, so the range is never without width.
    const double first = n > 1 ? 0 : -1;
    // A mean is a horizontal line, so its two end points at the edges of the range are enough.
    const auto level = [&](double value) { return std::vector<PlotPoint>{{first, value}, {last, value}}; };
    // The order matters beyond drawing: trend_apm_dots (1) and trend_eapm_line (2) are positions
    // in this list and have to change with it.
    plot.series = {
        {apm_colour, PS_SOLID, 1, true, points(trend.apm)},
        {apm_colour, PS_SOLID, 1, true, points(trend.apm), SeriesKind::dots, true},
        {eapm_colour, PS_SOLID, 2, true, points(trend.eapm), SeriesKind::line, true},
        {apm_mean_colour, PS_SOLID, 2, true, points(trend.apm_mean)},
        {eapm_mean_colour, PS_SOLID, 2, true, points(trend.eapm_mean)},
        {apm_colour, PS_DASH, 1, n > 0, level(trend.mean_apm)},
        {eapm_colour, PS_DASH, 1, n > 0, level(trend.mean_eapm)},
    };
    // Without games the legend stays empty, but the series above are still there, so their
    // positions remain valid.
    if (n > 0) {
        plot.legend = {
            {"APM", apm_colour, true, SeriesKind::dots, PS_SOLID, 1},
            {"EAPM", eapm_colour, true, SeriesKind::line, PS_SOLID, 2},
            {"APM, last 10 games", apm_mean_colour, true, SeriesKind::line, PS_SOLID, 2},
            {"EAPM, last 10 games", eapm_mean_colour, true, SeriesKind::line, PS_SOLID, 2},
            {"Mean APM", apm_colour, true, SeriesKind::line, PS_DASH, 1},
            {"Mean EAPM", eapm_colour, true, SeriesKind::line, PS_DASH, 1},
        };
    }
    // Only the single rates are looked at, because a mean cannot lie above the highest value it is
    // taken from.
    double peak = 0;
    for (std::size_t i = 0; i < n; ++i) peak = std::max({peak, trend.apm[i], trend.eapm[i]});
    // The top at the next multiple of 50 above the highest rate, with room for the legend.
    const double top = peak > 0 ? std::ceil(peak * 1.25 / 50) * 50 : 100;
    // A peak of 210 gives 210 * 1.25 / 50 = 5.25, rounded up to 6, so the top is 300. Without a
    // positive rate the top is 100, which keeps the range from having no height.
    plot.range = {first, last, 0, top};
    return plot;
}

std::string trend_x_label(std::span<const TrendRow> games, double value) {
    // Finds the nearest position: 2.4 gives 2 and 2.6 gives 3.
    const double nearest = std::floor(value + 0.5);
    // The negated test also catches NaN, which `nearest < 0` would let through. Both bounds are
    // checked before the cast because converting a double that does not fit size_t is undefined.
    if (!(nearest >= 0) || nearest >= static_cast<double>(games.size())) return {};
    return date_text(games[static_cast<std::size_t>(nearest)].creation_time);
}

std::string trend_point_text(const TrendRow& game) {
    return date_text(game.creation_time) + "\n" + game.map + "\n" + game.matchup + "\nAPM " + number_text(game.apm) +
           ", EAPM " + number_text(game.eapm);
}

std::string trends_status_text(std::uint32_t games, std::uint32_t players) {
    if (games == 0) return "No games yet: choose your replay folder on the Browser page and press Refresh";
    char text[96];
    // Two 32-bit numbers have at most ten digits each, so the sentence fits the buffer.
    std::snprintf(text, sizeof text, "%u games of %u players in the library", games, players);
    return text;
}

}  // namespace vantora
