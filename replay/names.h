#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vantora {

// The game's names for commands, units, orders, upgrades, technologies, build kinds and hotkey
// actions, and the texts of the invalidation reasons. Each table has an entry for every byte value,
// so any byte read from a replay indexes it safely; entries the game does not name read "Unknown".
using NameTable = std::array<std::string_view, 256>;

extern const NameTable command_names;     // by command opcode
extern const NameTable unittype_names;    // by unit type id (low byte of a unit type parameter)
extern const NameTable order_names;       // by the order byte of an Attack command
extern const NameTable upgrade_names;     // by the parameter of an Upgrade command
extern const NameTable tech_names;        // by the parameter of a Research command
extern const NameTable build_kind_names;  // by the first parameter byte of a Build command
extern const NameTable hotkey_names;      // by the first parameter byte of a Hotkey command
extern const NameTable reason_texts;      // by InvalidReason code

// The name of a command: a newer command has the name of the classic command it stands for.
std::string_view command_name(std::uint8_t opcode);

}  // namespace vantora
