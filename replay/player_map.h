#pragma once

#include <array>
#include <cstdint>

#include "replay/game_header.h"

namespace vantora {

// Slot index (0 to 7) of each player number 0 to 7 of the command stream; no_slot where no slot
// carries the number. When two slots carry one number, the higher slot wins.
inline constexpr std::uint8_t no_slot = 255;
using PlayerMap = std::array<std::uint8_t, 8>;

PlayerMap player_map(const GameHeader& header);

}  // namespace vantora
