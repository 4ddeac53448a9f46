#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vantora::test {

// Writes a command section command by command: each call appends one command, in a block of its
// own, at the frame and for the player number chosen last. So the n-th call becomes the n-th action.
//
//     CommandBuilder commands;
//     commands.at(1000).select({1, 2}).at(1010).move(100, 100);
//
// With newer_commands() the selections, moves and attacks are written as the commands of game
// version 1.21 (four-byte tags, fields further on), for a file of that version.
class CommandBuilder {
public:
    CommandBuilder& newer_commands()
    {
        newer_ = true;
        return *this;
    }
    bool newer() const { return newer_; }

    CommandBuilder& at(std::uint32_t frame)
    {
        frame_ = frame;
        return *this;
    }
    CommandBuilder& player(std::uint8_t number)
    {
        player_ = number;
        return *this;
    }

    CommandBuilder& select(std::initializer_list<std::uint16_t> units) { return selection(0x09, units); }
    CommandBuilder& shift_select(std::initializer_list<std::uint16_t> units) { return selection(0x0A, units); }
    CommandBuilder& shift_deselect(std::initializer_list<std::uint16_t> units) { return selection(0x0B, units); }

    CommandBuilder& build(std::uint8_t kind, std::int16_t x, std::int16_t y, std::uint16_t unit)
    {
        std::vector<std::uint8_t> p{kind};
        put16(p, static_cast<std::uint16_t>(x));
        put16(p, static_cast<std::uint16_t>(y));
        put16(p, unit);
        return command(0x0C, p);
    }
    CommandBuilder& hotkey(std::uint8_t action, std::uint8_t number) { return command(0x13, {action, number}); }
    CommandBuilder& hotkey_assign(std::uint8_t number) { return hotkey(0, number); }
    CommandBuilder& hotkey_select(std::uint8_t number) { return hotkey(1, number); }
    CommandBuilder& hotkey_add(std::uint8_t number) { return hotkey(2, number); }

    CommandBuilder& move(std::int16_t x, std::int16_t y, bool shift = false)
    {
        std::vector<std::uint8_t> p = target(x, y);
        p.push_back(shift ? 1 : 0);
        return command(newer_ ? 0x60 : 0x14, p);
    }
    CommandBuilder& attack(std::int16_t x, std::int16_t y, std::uint8_t order, bool shift = false)
    {
        std::vector<std::uint8_t> p = target(x, y);
        p.push_back(order);
        p.push_back(shift ? 1 : 0);
        return command(newer_ ? 0x61 : 0x15, p);
    }

    CommandBuilder& stop() { return command(0x1A, {0}); }
    CommandBuilder& hold() { return command(0x2B, {0}); }
    CommandBuilder& train(std::uint16_t unit) { return command(0x1F, {lo(unit), hi(unit)}); }
    CommandBuilder& cancel_train() { return command(0x20, {0, 0}); }
    CommandBuilder& hatch(std::uint16_t unit) { return command(0x23, {lo(unit), hi(unit)}); }
    CommandBuilder& morph(std::uint16_t unit) { return command(0x35, {lo(unit), hi(unit)}); }
    CommandBuilder& lift() { return command(0x2F, {0, 0, 0, 0}); }
    CommandBuilder& research(std::uint8_t tech) { return command(0x30, {tech}); }
    CommandBuilder& upgrade(std::uint8_t what) { return command(0x32, {what}); }
    CommandBuilder& merge_archon() { return command(0x2A, {}); }
    CommandBuilder& merge_dark_archon() { return command(0x5A, {}); }
    CommandBuilder& minimap_ping(std::int16_t x, std::int16_t y)
    {
        std::vector<std::uint8_t> p;
        put16(p, static_cast<std::uint16_t>(x));
        put16(p, static_cast<std::uint16_t>(y));
        return command(0x58, p);
    }
    CommandBuilder& cancel() { return command(0x18, {}); }

    // Any command, its parameter bytes as given.
    CommandBuilder& command(std::uint8_t opcode, const std::vector<std::uint8_t>& params)
    {
        put32(bytes_, frame_);
        bytes_.push_back(static_cast<std::uint8_t>(2 + params.size()));
        bytes_.push_back(player_);
        bytes_.push_back(opcode);
        bytes_.insert(bytes_.end(), params.begin(), params.end());
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    static std::uint8_t lo(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
    static std::uint8_t hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
    static void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
    {
        out.push_back(lo(v));
        out.push_back(hi(v));
    }
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
        put16(out, static_cast<std::uint16_t>(v >> 16));
    }
    std::vector<std::uint8_t> target(std::int16_t x, std::int16_t y) const
    {
        std::vector<std::uint8_t> p;
        put16(p, static_cast<std::uint16_t>(x));
        put16(p, static_cast<std::uint16_t>(y));
        if (!newer_) {
            p.insert(p.end(), 4, 0);  // the target unit and unit type, not read by the analysis
            return p;
        }
        // A four-byte target tag and the unit type "none" (228): bytes where the classic commands
        // have their order and queued flag, so that a read at the classic places shows.
        put32(p, 0x2001);
        put16(p, 228);
        return p;
    }

    // A newer tag carries a serial number above the 13-bit unit index.
    CommandBuilder& selection(std::uint8_t opcode, std::initializer_list<std::uint16_t> units)
    {
        std::vector<std::uint8_t> p{static_cast<std::uint8_t>(units.size())};
        for (std::uint16_t unit : units) {
            put16(p, unit);
            if (newer_)
                put16(p, 0x0003);
        }
        return command(newer_ ? static_cast<std::uint8_t>(opcode + 0x5A) : opcode, p);
    }

    bool newer_ = false;
    std::uint32_t frame_ = 0;
    std::uint8_t player_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vantora::test
