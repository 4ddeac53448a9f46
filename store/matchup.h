#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantora {

// One player of a game as its matchup sees it: every occupied slot counts, an observer's too.
struct MatchupPlayer {
    std::uint8_t race = 0;  // as the header gives it: 0 Zerg, 1 Terran, 2 Protoss, else Random
    std::uint8_t team = 0;
};

// 'Z', 'T', 'P' or 'R'.
char race_letter(std::uint8_t race);

// The matchup text: each side's race letters in the order P, T, Z, R, the sides in that order too
// (letter by letter, a shorter side first), joined by "v": "PvT", "PTvZZ". Players are on one side
// when they share a team; when every player shares one team, as in a game without teams, each is a
// side of their own. More than two sides of one player each are "FFA". Seen from a player
// (`seen_from`, an index into `players`), that player's side comes first and the others follow in
// order: "ZvT" for the Zerg of a "TvZ".
std::string matchup_text(std::span<const MatchupPlayer> players, std::optional<std::size_t> seen_from = {});

// A matchup as a user types it, in the order matchup_text gives: "tvp" reads "PvT". With
// `keep_first` the first side stays first, as in a matchup seen from a player.
std::string normalized_matchup(std::string_view text, bool keep_first);

}  // namespace vantora
