#pragma once

#include <cstdint>

namespace vantora {

// Files of game version 1.21 and later give selections, moves, attacks and unloads as commands of
// their own, with four-byte unit tags. Each of them does what its classic command does, and is
// named, worded, counted and analysed as that command; only its fields lie elsewhere.
constexpr std::uint8_t counterpart(std::uint8_t opcode)
{
    switch (opcode) {
    case 0x60:
        return 0x14;  // Move
    case 0x61:
        return 0x15;  // Attack
    case 0x62:
        return 0x29;  // Unload
    case 0x63:
        return 0x09;  // Select
    case 0x64:
        return 0x0A;  // Shift Select
    case 0x65:
        return 0x0B;  // Shift Deselect
    default:
        return opcode;
    }
}

// Whether the command's unit tags are four bytes wide rather than two.
constexpr bool has_wide_tags(std::uint8_t opcode)
{
    return opcode >= 0x60 && opcode <= 0x65;
}

}  // namespace vantora
