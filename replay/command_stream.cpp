#include <array>
#include <new>

#include "replay/byte_reader.h"
#include "replay/player_map.h"
#include "replay/replay.h"
#include "replay/utf8_text.h"

namespace vantora {
namespace {

// Parameter bytes of each opcode. The selection commands carry a unit count n first and then n
// tags of two bytes (four in the newer ones); every opcode not listed ends its block.
constexpr std::int16_t unlisted = -1;
constexpr std::int16_t selection = -2;
constexpr std::int16_t wide_selection = -3;
constexpr std::int16_t chat_line = -4;

// A chat line: the writer's slot, then 80 bytes holding a zero-terminated text.
constexpr std::uint8_t chat_length = 81;
constexpr std::size_t chat_text_length = 80;

struct Listed {
    std::uint8_t opcode;
    std::int16_t length;
};

constexpr Listed classic_commands[] = {
    {0x09, selection}, {0x0A, selection}, {0x0B, selection}, {0x0C, 7}, {0x0D, 2}, {0x0E, 4}, {0x0F, 1},
    {0x12, 4},         {0x13, 2},         {0x14, 9},         {0x15, 10}, {0x18, 0}, {0x19, 0}, {0x1A, 1},
    {0x1E, 1},         {0x1F, 2},         {0x20, 2},         {0x21, 1}, {0x22, 1}, {0x23, 2}, {0x25, 1},
    {0x26, 1},         {0x27, 0},         {0x28, 1},         {0x29, 2}, {0x2A, 0}, {0x2B, 1}, {0x2C, 1},
    {0x2D, 1},         {0x2E, 0},         {0x2F, 4},         {0x30, 1}, {0x32, 1}, {0x35, 2}, {0x36, 0},
    {0x57, 1},         {0x58, 4},         {0x5A, 0},
};

// Files of 1.18 and later hold these too. Classic files are read without them, so that every
// classic result stays what it was.
constexpr Listed newer_commands[] = {
    {0x1B, 0},  {0x1C, 0},  {0x31, 0},  {0x33, 0},  {0x34, 0},  {0x5C, chat_line}, {0x60, 11},
    {0x61, 12}, {0x62, 4},  {0x63, wide_selection}, {0x64, wide_selection}, {0x65, wide_selection},
};

using LengthTable = std::array<std::int16_t, 256>;

constexpr LengthTable classic_lengths = [] {
    LengthTable lengths;
    lengths.fill(unlisted);
    for (const Listed& entry : classic_commands)
        lengths[entry.opcode] = entry.length;
    return lengths;
}();

constexpr LengthTable newer_lengths = [] {
    LengthTable lengths = classic_lengths;
    for (const Listed& entry : newer_commands)
        lengths[entry.opcode] = entry.length;
    return lengths;
}();

constexpr std::size_t block_header_size = 5;    // frame (u32), length of the block's commands (u8)
constexpr std::size_t command_header_size = 2;  // player number, opcode

}  // namespace

// The command section is a sequence of blocks: the frame of its commands (u32), the number of
// command bytes that follow (u8), and the commands, each a player number, an opcode and the
// opcode's parameters. The counter of bytes left in a block is 8 bits wide and wraps, and so does
// a selection's parameter length: a command that overruns its block simply goes on into the next
// bytes, which are then read as further commands of the same block, and a block closes only when
// the counter reaches exactly 0. An unknown opcode skips the rest of its block.
//
// Files of the newer format know more opcodes. Their chat lines go to the replay's chat, not to
// its actions.
//
// Damaged data may end inside a block header, a command header or a command's parameters. Decoding
// then stops without a record for the incomplete command, so that every record's parameters lie
// inside the command section.
//
// A damaged command size can ask for more records than memory holds; that is "Out of memory", like
// a command section that cannot be allocated.
void Replay::decode_commands()
try {
    const PlayerMap slots = player_map(header);
    const LengthTable& parameter_lengths = format == ReplayFormat::classic ? classic_lengths : newer_lengths;
    const ByteReader data(command_data.span());
    const std::size_t size = data.size();
    // Typical replays hold a command per 8 bytes or more, so this one allocation usually suffices;
    // storage that is already larger is kept.
    actions.reserve(size / 8);

    Action record;  // every analysis field at its "not analysed" value
    std::size_t p = 0;
    std::uint8_t remaining = 0;  // bytes left in the current block; wraps on purpose
    std::uint32_t frame = 0;
    do {
        if (remaining == 0) {
            if (!data.fits(p, block_header_size))
                return;
            frame = data.u32(p);
            remaining = data.u8(p + 4);
            p += block_header_size;
        }
        if (!data.fits(p, command_header_size))
            return;
        const std::uint8_t player = data.u8(p);
        const std::uint8_t opcode = data.u8(p + 1);
        p += command_header_size;
        if (player >= slots.size())
            throw E(E::corrupted);

        const std::int16_t listed_length = parameter_lengths[opcode];
        if (listed_length == unlisted) {
            // Back to this command's first byte, then past what the block has left.
            p = p - command_header_size + remaining;
            remaining = 0;
            continue;
        }
        std::uint8_t length = static_cast<std::uint8_t>(listed_length);
        if (listed_length == selection || listed_length == wide_selection) {
            if (!data.fits(p, 1))
                return;
            const unsigned tag_size = listed_length == selection ? 2 : 4;
            length = static_cast<std::uint8_t>(tag_size * data.u8(p) + 1);  // 8 bits: a long selection wraps
        } else if (listed_length == chat_line) {
            length = chat_length;
        }
        if (!data.fits(p, length))
            return;
        remaining = static_cast<std::uint8_t>(remaining - command_header_size - length);  // wraps on purpose
        if (listed_length == chat_line) {
            chat.push_back({frame, data.u8(p), clean_utf8(data.text(p + 1, chat_text_length))});
            p += length;
            continue;
        }
        record.frame = frame;
        record.player_id = player;
        record.opcode = opcode;
        record.param_length = length;
        record.params = data.rest(p);
        record.slot = slots[player];
        actions.push_back(record);
        p += length;
    } while (p < size);
} catch (const std::bad_alloc&) {
    throw E(E::out_of_memory);
}

}  // namespace vantora
