#include "replay/describe_action.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "replay/byte_reader.h"
#include "replay/names.h"

namespace vantora {

namespace {

void append_hex(std::string& out, std::uint8_t byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out += ' ';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// A name table's entry as a string, for joining with +.
std::string text(std::string_view entry)
{
    return std::string(entry);
}

std::string shift_suffix(std::uint8_t queued)
{
    return queued != 0 ? ", SHIFT" : "";
}

std::string coordinate(const ByteReader& p, std::size_t at)
{
    return std::to_string(static_cast<std::int16_t>(p.u16(at)));
}

std::string point(const ByteReader& p)
{
    return "(x = " + coordinate(p, 0) + ", y = " + coordinate(p, 2) + ")";
}

// The name, then the command's own bytes in hex. Only the bytes inside the command data are
// shown, so a command cut off by the end of the data shows what it has.
std::string raw_form(std::string name, std::uint8_t param_length, std::span<const std::uint8_t> params)
{
    const std::size_t count = std::min<std::size_t>(param_length, params.size());
    if (count == 0)
        return name;
    name += " -- params (hex):";
    for (std::size_t i = 0; i < count; ++i)
        append_hex(name, params[i]);
    return name;
}

// "Select[n]" and the unit tags after the count, two bytes each (four in the newer commands). With
// a long selection the tags run past param_length (which wrapped in 8 bits); they are still listed,
// up to the end of the data.
std::string selection(std::string name, const ByteReader& p, std::size_t tag_size)
{
    const unsigned count = p.u8(0);
    name += '[' + std::to_string(count) + ']';
    for (std::size_t i = 0; i < count && p.fits(1 + tag_size * i, tag_size); ++i) {
        const std::size_t at = 1 + tag_size * i;
        name += ' ';
        name += std::to_string(tag_size == 2 ? std::uint32_t{p.u16(at)} : p.u32(at));
    }
    return name;
}

// A Move; a right-click with a building selected in games from version 112 on sets a rally point.
std::string move(const std::string& name, const ByteReader& p, std::size_t queued_at, const Action& action,
                 int game_version)
{
    if (action.building_selected != 0 && game_version > 111)
        return text(order_names[40]) + " (Right Click) @ " + point(p) + shift_suffix(p.u8(queued_at));
    return name + " @ " + point(p) + shift_suffix(p.u8(queued_at));
}

// An Attack is worded by its order; the queued flag follows the order byte.
std::string attack(const ByteReader& p, std::size_t order_at)
{
    return text(order_names[p.u8(order_at)]) + " @ " + point(p) + shift_suffix(p.u8(order_at + 1));
}

}  // namespace

std::string describe_action(const Action& action, int game_version)
{
    const ByteReader p(action.params);
    std::string name{command_name(action.opcode)};
    // Each wording first makes sure the bytes it reads are there; a command too short for its
    // wording falls through to the raw form, like every command without one.
    switch (action.opcode) {
    case 0x09:
    case 0x0A:
    case 0x0B:
        if (p.size() >= 1)
            return selection(std::move(name), p, 2);
        break;
    case 0x63:
    case 0x64:
    case 0x65:
        if (p.size() >= 1)
            return selection(std::move(name), p, 4);
        break;
    case 0x0C:
        if (p.size() >= 6)
            return name + " - " + text(build_kind_names[p.u8(0)]) + " " + text(unittype_names[p.u8(5)]) + " (" +
                   coordinate(p, 1) + ", " + coordinate(p, 3) + ")";
        break;
    case 0x13:
        if (p.size() >= 2)
            return name + " " + text(hotkey_names[p.u8(0)]) + ", " + std::to_string(p.u8(1));
        break;
    case 0x14:
        if (p.size() >= 9)
            return move(name, p, 8, action, game_version);
        break;
    case 0x60:
        if (p.size() >= 11)
            return move(name, p, 10, action, game_version);
        break;
    case 0x15:
        if (p.size() >= 10)
            return attack(p, 8);
        break;
    case 0x61:
        if (p.size() >= 12)
            return attack(p, 10);
        break;
    case 0x1F:
    case 0x23:
    case 0x35:
        // A unit type is 16 bits; only its low byte names the unit.
        if (p.size() >= 1)
            return name + " " + text(unittype_names[p.u8(0)]);
        break;
    case 0x30:
        if (p.size() >= 1)
            return name + " " + text(tech_names[p.u8(0)]);
        break;
    case 0x32:
        if (p.size() >= 1)
            return name + " - " + text(upgrade_names[p.u8(0)]);
        break;
    case 0x58:
        if (p.size() >= 4)
            return name + " @ " + point(p);
        break;
    default:
        break;
    }
    return raw_form(std::move(name), action.param_length, action.params);
}

}  // namespace vantora
