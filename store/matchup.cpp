/*
 * Builds matchup texts from players and brings typed ones into the same form, so that the two can
 * be compared as plain strings. Players are grouped into sides and each side becomes a string of
 * race letters. Unless the result is FFA, ordered_text then sorts the letters within each side,
 * sorts the sides and joins them.
 */
#include "store/matchup.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vantora {

namespace {

constexpr std::string_view letter_order = "PTZR";

// Letters outside the four sort after them, so that a typed text with a stray letter stays as
// typed and matches nothing.
std::size_t rank(char letter)
{
    // A letter not found gives npos, which the minimum brings down to 4, one past R.
    return std::min(letter_order.find(letter), letter_order.size());
}

bool side_less(const std::string& a, const std::string& b)
{
    return std::ranges::lexicographical_compare(a, b, std::ranges::less{}, rank, rank);
}

void sort_side(std::string& side)
{
    std::ranges::sort(side, std::ranges::less{}, rank);
}

std::string joined(std::span<const std::string> sides)
{
    std::string text;
    for (const std::string& side : sides) {
        if (!text.empty())
            text += 'v';
        text += side;
    }
    return text;
}

// Sorts the sides from `first` on and joins them.
std::string ordered_text(std::vector<std::string> sides, std::size_t first)
{
    // Letters are sorted before the sides are compared, since side_less reads from the first
    // letter: ZP becomes PZ and so goes before T.
    for (std::string& side : sides)
        sort_side(side);
    std::sort(sides.begin() + static_cast<std::ptrdiff_t>(first), sides.end(), side_less);
    return joined(sides);
}

}  // namespace

char race_letter(std::uint8_t race)
{
    switch (race) {
    case 0:
        return 'Z';
    case 1:
        return 'T';
    case 2:
        return 'P';
    default:
        return 'R';
    }
}

std::string matchup_text(std::span<const MatchupPlayer> players, std::optional<std::size_t> seen_from)
{
    std::map<std::uint8_t, std::vector<std::size_t>> teams;
    for (std::size_t i = 0; i < players.size(); ++i)
        teams[players[i].team].push_back(i);
    std::vector<std::vector<std::size_t>> sides;
    // Three players who all share team 1 become three sides here, and so FFA below; a lone player
    // stays one side.
    if (teams.size() == 1 && players.size() > 1) {
        for (std::size_t i = 0; i < players.size(); ++i)
            sides.push_back({i});
    } else {
        for (auto& [team, members] : teams)
            sides.push_back(std::move(members));
    }
    if (sides.size() > 2 && std::ranges::all_of(sides, [](const auto& side) { return side.size() == 1; }))
        return "FFA";

    std::vector<std::string> texts;
    std::size_t first = 0;
    for (const auto& side : sides) {
        std::string text;
        for (const std::size_t member : side)
            text += race_letter(players[member].race);
        // An index outside the players matches no side, which leaves the plain order.
        if (seen_from && std::ranges::find(side, *seen_from) != side.end()) {
            texts.insert(texts.begin(), std::move(text));
            first = 1;
        } else {
            texts.push_back(std::move(text));
        }
    }
    return ordered_text(std::move(texts), first);
}

std::string normalized_matchup(std::string_view text, bool keep_first)
{
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    if (upper == "FFA")
        return upper;
    // Starting with one side keeps the sort's start within the vector even for an empty text.
    std::vector<std::string> sides(1);
    for (const char c : upper) {
        if (c == 'V')
            sides.emplace_back();
        else
            sides.back() += c;
    }
    // For "zvtp" this gives "PTvZ", or "ZvPT" when the first side is kept.
    return ordered_text(std::move(sides), keep_first ? 1 : 0);
}

}  // namespace vantora
