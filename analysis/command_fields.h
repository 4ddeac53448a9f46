#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "replay/action.h"
#include "replay/command_counterpart.h"

namespace vantora {

// The opcodes the analysis looks at.
namespace opcode {
inline constexpr std::uint8_t select = 0x09;
inline constexpr std::uint8_t shift_select = 0x0A;
inline constexpr std::uint8_t shift_deselect = 0x0B;
inline constexpr std::uint8_t build = 0x0C;
inline constexpr std::uint8_t hotkey = 0x13;
inline constexpr std::uint8_t move = 0x14;
inline constexpr std::uint8_t attack = 0x15;
inline constexpr std::uint8_t stop = 0x1A;
inline constexpr std::uint8_t train = 0x1F;
inline constexpr std::uint8_t cancel_train = 0x20;
inline constexpr std::uint8_t hatch = 0x23;
inline constexpr std::uint8_t merge_archon = 0x2A;
inline constexpr std::uint8_t hold = 0x2B;
inline constexpr std::uint8_t lift = 0x2F;
inline constexpr std::uint8_t research = 0x30;
inline constexpr std::uint8_t upgrade = 0x32;
inline constexpr std::uint8_t morph = 0x35;
inline constexpr std::uint8_t minimap_ping = 0x58;
inline constexpr std::uint8_t merge_dark_archon = 0x5A;
}  // namespace opcode

// Hotkey actions (first parameter byte of a Hotkey command).
namespace hotkey_action {
inline constexpr std::uint8_t assign = 0;
inline constexpr std::uint8_t select = 1;
inline constexpr std::uint8_t add = 2;
}  // namespace hotkey_action

// Order ids of an Attack command that the analysis tells apart.
namespace order {
inline constexpr std::uint8_t move_click = 0;
inline constexpr std::uint8_t move = 6;
inline constexpr std::uint8_t attack = 8;
inline constexpr std::uint8_t attack_move = 14;
inline constexpr std::uint8_t clear_rally = 39;
inline constexpr std::uint8_t set_rally = 40;
inline constexpr std::uint8_t patrol = 152;
}  // namespace order

// Build order ids that end the walk back over a building's history.
namespace build_kind {
inline constexpr std::uint8_t morph = 25;
inline constexpr std::uint8_t land = 71;
}  // namespace build_kind

// Hotkey numbers 0..9 index the hotkey tables; the stream format gives no others.
inline constexpr std::uint8_t hotkey_count = 10;

// The classic command an action stands for: the analysis looks at newer commands as at their
// classic counterparts, and only reads their fields at other places.
inline std::uint8_t command_of(const Action& action)
{
    return counterpart(action.opcode);
}

// Bounds-checked reads of one action's parameter bytes, the only way the analysis looks at them.
// The decoder guarantees each command's own bytes; what can run out is the tag list of a long
// Select, which reaches past its parameter length into the following commands. A read past the end
// of the command data gives 0.
class Params {
public:
    explicit Params(const Action& action) : bytes_(action.params), tag_size_(has_wide_tags(action.opcode) ? 4 : 2) {}

    std::uint8_t u8(std::size_t at) const { return at < bytes_.size() ? bytes_[at] : 0; }
    std::uint16_t u16(std::size_t at) const
    {
        if (at + 1 >= bytes_.size())
            return 0;
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const
    {
        if (at + 3 >= bytes_.size())
            return 0;
        return std::uint32_t{u16(at)} | std::uint32_t{u16(at + 2)} << 16;
    }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }

    // Unit tags of a selection command: the count byte asks for n, but only whole tags inside the
    // command data are there. Tags are compared as whole numbers, whatever their width.
    std::size_t unit_count() const
    {
        if (bytes_.empty())
            return 0;
        const std::size_t present = (bytes_.size() - 1) / tag_size_;
        const std::size_t wanted = bytes_[0];
        return wanted < present ? wanted : present;
    }
    std::uint32_t unit(std::size_t index) const
    {
        const std::size_t at = 1 + tag_size_ * index;
        return tag_size_ == 2 ? u16(at) : u32(at);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t tag_size_;
};

inline bool is_hotkey_select(const Action& action)
{
    return action.opcode == opcode::hotkey && Params(action).u8(0) == hotkey_action::select;
}

// Select, Shift Select, Shift Deselect or Hotkey Select.
inline bool is_selection(const Action& action)
{
    const std::uint8_t command = command_of(action);
    return command == opcode::select || command == opcode::shift_select || command == opcode::shift_deselect ||
           is_hotkey_select(action);
}

// Target point of a Move or Attack, in both forms.
inline std::int16_t target_x(const Action& action) { return Params(action).s16(0); }
inline std::int16_t target_y(const Action& action) { return Params(action).s16(2); }

// The newer Move and Attack carry a four-byte target tag where the classic ones have two bytes, so
// their order and queued flag lie two bytes further on.
inline std::size_t wide_tag_shift(const Action& action) { return has_wide_tags(action.opcode) ? 2 : 0; }

inline std::uint8_t attack_order(const Action& action) { return Params(action).u8(8 + wide_tag_shift(action)); }

// The queued (shift) flag sits behind the target of a Move, behind the order of an Attack.
inline bool is_queued(const Action& action)
{
    const std::size_t at = command_of(action) == opcode::attack ? 9 : 8;
    return Params(action).u8(at + wide_tag_shift(action)) != 0;
}

// Squared distance of two target points, wide enough for any pair of 16-bit coordinates.
inline std::int64_t squared_distance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t dx = x1 - x2;
    const std::int64_t dy = y1 - y2;
    return dx * dx + dy * dy;
}

}  // namespace vantora
