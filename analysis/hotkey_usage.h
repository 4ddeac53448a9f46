#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "analysis/command_fields.h"
#include "replay/action.h"

namespace vantora {

class Replay;

// How a player used one control group (hotkey number) over the game.
struct HotkeyGroupUsage {
    std::uint8_t group = 0;  // the hotkey number, 0 to 9
    std::uint32_t assign = 0;
    std::uint32_t add = 0;
    std::uint32_t select = 0;
    std::optional<std::uint32_t> first_frame;  // of its first assign, add or select; none when unused
    std::uint32_t ineffective_select = 0;      // selects that the analysis gave a reason
};

// Indexed by hotkey number.
using HotkeyUsage = std::array<HotkeyGroupUsage, hotkey_count>;

// The hotkey numbers in the order of the keyboard's number row, which names each by its digit
// and puts 0 after 9.
inline constexpr std::array<std::uint8_t, hotkey_count> keyboard_order{1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// One player's use of the ten groups, from its actions in stream order, already analysed. Hotkey
// commands with a number of 10 or more, or an action byte the game does not name, are not counted.
HotkeyUsage hotkey_usage(std::span<const Action* const> actions);
HotkeyUsage hotkey_usage(const Replay& replay, int slot);

}  // namespace vantora
