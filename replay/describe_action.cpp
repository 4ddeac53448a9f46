#include "replay/describe_action.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "replay/names.h"

namespace vantora {

namespace {

// Bounded view of one command's parameter bytes; callers check has() before reading.
class Params {
public:
    explicit Params(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool has(std::size_t count) const { return count <= bytes_.size(); }
    std::size_t size() const { return bytes_.size(); }
    std::uint8_t u8(std::size_t at) const { return bytes_[at]; }
    std::uint16_t u16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }

private:
    std::span<const std::uint8_t> bytes_;
};

void append_hex(std::string& out, std::uint8_t byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out += ' ';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

std::string shift_suffix(std::uint8_t queued)
{
    return queued != 0 ? ", SHIFT" : "";
}

std::string point(const Params& p)
{
    return "(x = " + std::to_string(p.s16(0)) + ", y = " + std::to_string(p.s16(2)) + ")";
}

// The name, then the command's own bytes in hex. Only the bytes inside the command data are
// shown, so a command cut off by the end of the data shows what it has.
std::string raw_form(std::string name, std::uint8_t param_length, const Params& p)
{
    const std::size_t count = p.has(param_length) ? param_length : p.size();
    if (count == 0)
        return name;
    name += " -- params (hex):";
    for (std::size_t i = 0; i < count; ++i)
        append_hex(name, p.u8(i));
    return name;
}

// "Select[n]" and the unit tags, two bytes each after the count. With n of 128 or more the tags
// run past param_length (which wrapped in 8 bits); they are still listed, up to the end of the data.
std::string selection(std::string name, const Params& p)
{
    const unsigned count = p.u8(0);
    name += '[' + std::to_string(count) + ']';
    for (unsigned i = 0; i < count && p.has(3 + 2 * std::size_t{i}); ++i) {
        name += ' ';
        name += std::to_string(p.u16(1 + 2 * std::size_t{i}));
    }
    return name;
}

// Parameter bytes each special wording reads; a command with fewer is worded raw.
std::size_t bytes_read_by_wording(std::uint8_t opcode)
{
    switch (opcode) {
    case 0x09: case 0x0A: case 0x0B: return 1;
    case 0x0C: return 6;
    case 0x13: return 2;
    case 0x14: return 9;
    case 0x15: return 10;
    case 0x1F: case 0x23: case 0x35: return 1;
    case 0x30: case 0x32: return 1;
    case 0x58: return 4;
    default: return 0;
    }
}

}  // namespace

std::string describe_action(const Action& action, int game_version)
{
    const Params p(action.params);
    std::string name{command_names[action.opcode]};
    const std::size_t needed = bytes_read_by_wording(action.opcode);
    if (needed == 0 || !p.has(needed))
        return raw_form(std::move(name), action.param_length, p);

    auto text = [](auto entry) { return std::string(std::string_view(entry)); };
    switch (action.opcode) {
    case 0x09:
    case 0x0A:
    case 0x0B:
        return selection(std::move(name), p);
    case 0x0C:
        return name + " - " + text(build_kind_names[p.u8(0)]) + " " + text(unittype_names[p.u8(5)]) + " (" +
               std::to_string(p.s16(1)) + ", " + std::to_string(p.s16(3)) + ")";
    case 0x13:
        return name + " " + text(hotkey_names[p.u8(0)]) + ", " + std::to_string(p.u8(1));
    case 0x14:
        // Games from version 112 on turn a right-click with a building selected into a rally point.
        if (action.building_selected != 0 && game_version > 111)
            return text(order_names[40]) + " (Right Click) @ " + point(p) + shift_suffix(p.u8(8));
        return name + " @ " + point(p) + shift_suffix(p.u8(8));
    case 0x15:
        return text(order_names[p.u8(8)]) + " @ " + point(p) + shift_suffix(p.u8(9));
    case 0x1F:
    case 0x23:
    case 0x35:
        // A unit type is 16 bits; only its low byte names the unit.
        return name + " " + text(unittype_names[p.u8(0)]);
    case 0x30:
        return name + " " + text(tech_names[p.u8(0)]);
    case 0x32:
        return name + " - " + text(upgrade_names[p.u8(0)]);
    case 0x58:
        return name + " @ " + point(p);
    default:
        return raw_form(std::move(name), action.param_length, p);
    }
}

}  // namespace vantora
