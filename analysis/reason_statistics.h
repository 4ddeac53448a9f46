#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "replay/action.h"

namespace vantora {

// One row of a player's command table: a command, or one order of the Attack command.
struct CommandStatRow {
    std::string name;
    std::uint32_t total = 0;
    double total_share = 0.0;  // percent of all the player's actions
    std::uint32_t valid = 0;
    // Percent of the player's effective actions; 0.0 when the player has none, so that the
    // table reads "0.0%" rather than the 0/0 of the formula.
    double valid_share = 0.0;
};

// One row of a player's reason table.
struct ReasonStatRow {
    std::string name;
    std::uint32_t invalidated = 0;
    double share = 0.0;  // percent of the player's invalidated actions
};

// Bit 0 of a sort flag: rows ascending by count. Rows of equal count keep the order in which they
// are built (command rows by opcode, then Attack orders by order id; reason rows by code).
inline constexpr int sort_ascending = 1;

// The command table of one slot. Attack actions are broken down by their order, and from game
// version 112 a Move given with a building selected counts as "Set Rally".
std::vector<CommandStatRow> command_statistics(std::span<const Action> actions, int slot, int sort_flag,
                                               int game_version);

// The reason table of one slot: one row per invalidation reason that occurs.
std::vector<ReasonStatRow> reason_statistics(std::span<const Action> actions, int slot, int sort_flag);

}  // namespace vantora
