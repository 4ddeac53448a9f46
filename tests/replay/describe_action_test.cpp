/*
 * Checks the text that describe_action gives one command under a given game version. Each Case
 * passes through make_action, which builds an Action without loading a replay, and the result is
 * compared with the expected string. For selections too long to write by hand, counting_bytes
 * makes the input and counting_tags the matching output.
 */
#include "replay/describe_action.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantora {
namespace {

// One command and the text it must give. param_length and the size of data are independent: data
// may run past the command's own bytes or end before them.
struct Case {
    const char* what;
    std::uint8_t opcode;
    std::uint8_t param_length;
    // From the first parameter byte to the end of the command data.
    std::vector<std::uint8_t> data;
    // Nonzero turns opcode 0x14 from a Move into a Set Rally in the row for version 112; the same
    // bytes under 111 stay a Move.
    std::uint8_t building_selected;
    int version;
    std::string expected;
};

Action make_action(const Case& c)
{
    Action action;
    action.opcode = c.opcode;
    action.param_length = c.param_length;
    // params takes all of data, not just param_length bytes, as a loaded action's params also
    // reach to the end of the command data. It is a view, so the Case must outlive the Action.
    action.params = c.data;
    action.building_selected = c.building_selected;
    return action;
}

TEST(DescribeAction, WordsEachCommandKind)
{
    // Values of two bytes are little-endian and read by field: FF FF is tag 65535 in a selection
    // but -1 as a coordinate. In the first build row 60 00 gives x = 96 and F0 FF gives y = -16.
    // An attack has its order in byte 8 and its queued flag in byte 9, while a move has the flag
    // in byte 8.
    const std::vector<Case> cases = {
        {"select two tags", 0x09, 5, {0x02, 0xD2, 0x04, 0x4D, 0x00}, 0, 112, "Select[2] 1234 77"},
        {"shift select", 0x0A, 3, {0x01, 0xFF, 0xFF}, 0, 112, "Shift Select[1] 65535"},
        {"empty shift deselect", 0x0B, 1, {0x00}, 0, 112, "Shift Deselect[0]"},
        {"build", 0x0C, 7, {0x1E, 0x60, 0x00, 0xF0, 0xFF, 0x6F, 0x00}, 0, 112, "Build - Build Barracks (96, -16)"},
        {"build, unknown kind and unit", 0x0C, 7, {0x00, 0x01, 0x00, 0x02, 0x00, 0x04, 0x00}, 0, 112,
         "Build - Unknown Unknown (1, 2)"},
        {"hotkey assign", 0x13, 2, {0x00, 0x01}, 0, 112, "Hotkey Assign, 1"},
        {"hotkey, unknown action", 0x13, 2, {0x05, 0x03}, 0, 112, "Hotkey Unknown, 3"},
        {"queued move", 0x14, 9, {0x0A, 0x00, 0x14, 0x00, 0, 0, 0, 0, 0x01}, 0, 112, "Move @ (x = 10, y = 20), SHIFT"},
        {"rally by right-click, 112", 0x14, 9, {0x0A, 0x00, 0x14, 0x00, 0, 0, 0, 0, 0x01}, 1, 112,
         "Set Rally (Right Click) @ (x = 10, y = 20), SHIFT"},
        {"building selected, 111", 0x14, 9, {0x0A, 0x00, 0x14, 0x00, 0, 0, 0, 0, 0x01}, 1, 111,
         "Move @ (x = 10, y = 20), SHIFT"},
        {"move, not queued, negative x", 0x14, 9, {0xFF, 0xFF, 0x00, 0x80, 0, 0, 0, 0, 0x00}, 0, 112,
         "Move @ (x = -1, y = -32768)"},
        {"attack worded by its order", 0x15, 10, {0x01, 0x00, 0x02, 0x00, 0, 0, 0, 0, 0x00, 0x00}, 0, 112,
         "Move Click @ (x = 1, y = 2)"},
        {"queued attack move", 0x15, 10, {0x05, 0x00, 0x06, 0x00, 0, 0, 0, 0, 0x0E, 0x02}, 0, 111,
         "Attack Move @ (x = 5, y = 6), SHIFT"},
        {"attack, unnamed order", 0x15, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0x15, 0x00}, 0, 112, "Unknown @ (x = 0, y = 0)"},
        {"train names the low byte", 0x1F, 2, {0x07, 0x01}, 0, 112, "Train SCV"},
        {"hatch", 0x23, 2, {0x25, 0x00}, 0, 112, "Hatch Zergling"},
        {"morph", 0x35, 2, {0x67, 0x00}, 0, 112, "Morph Lurker"},
        {"research", 0x30, 1, {0x00}, 0, 112, "Research Stimpack"},
        {"research, technology id not unit id", 0x30, 1, {0x05}, 0, 112, "Research Siege Tank"},
        {"upgrade", 0x32, 1, {0x36}, 0, 112, "Upgrade - Charon Boosters (Goliath Range)"},
        {"minimap ping has no suffix", 0x58, 4, {0xFF, 0xFF, 0x05, 0x00}, 0, 112, "Minimap Ping @ (x = -1, y = 5)"},
        {"stop in hex", 0x1A, 1, {0x00}, 0, 112, "Stop -- params (hex): 00"},
        {"cancel has no parameters", 0x18, 0, {}, 0, 112, "Cancel"},
        {"vision in hex", 0x0D, 2, {0x12, 0xAB}, 0, 112, "Vision -- params (hex): 12 AB"},
        {"hex stops at the command's own bytes", 0x2F, 4, {0x01, 0x02, 0x03, 0x04, 0x00, 0x1A, 0x00}, 0, 112,
         "Lift -- params (hex): 01 02 03 04"},
        {"unlisted opcode", 0x5B, 1, {0x7F}, 0, 112, "Unknown -- params (hex): 7F"},
        {"merge dark archon", 0x5A, 0, {}, 0, 111, "Merge Dark Arhon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe_action(make_action(c), c.version), c.expected);
    }
}

// Bytes 0, 1, 2, ... as the command data after the first parameter byte.
std::vector<std::uint8_t> counting_bytes(std::uint8_t first, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // The values wrap after 255, so bytes[256] is 0 again; counting_tags has to wrap the same way.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    if (size > 0)
        bytes[0] = first;
    return bytes;
}

// Tags as the little-endian pairs at bytes 1 + 2i, 2 + 2i of counting_bytes.
std::string counting_tags(unsigned count)
{
    std::string tags;
    // Each byte of a pair wraps on its own: the first tag is 1 + 2 * 256 = 513, but for i = 127
    // the bytes are 255 and 0, which give 255.
    for (unsigned i = 0; i < count; ++i)
        tags += " " + std::to_string((1 + 2 * i) % 256 + ((2 + 2 * i) % 256) * 256);
    return tags;
}

TEST(DescribeAction, SelectionListsItsTagsUpToTheEndOfTheData)
{
    // n = 200 takes (2 * 200 + 1) mod 256 = 145 bytes, yet all 200 tags are listed from the bytes that follow.
    Case full{"all tags present", 0x09, 145, counting_bytes(200, 401), 0, 112, "Select[200]" + counting_tags(200)};
    // The data ends after 24 whole tags and one byte of the 25th: that byte is not read as a tag.
    Case cut{"data ends inside a tag", 0x09, 145, counting_bytes(200, 50), 0, 112, "Select[200]" + counting_tags(24)};
    Case none{"no tag present", 0x0A, 145, {200}, 0, 112, "Shift Select[200]"};
    // The highest count one byte can hold: 1 + 2 * 255 = 511 bytes of data, and 511 mod 256 gives
    // the parameter length 255.
    Case longest{"255 tags", 0x0B, 255, counting_bytes(255, 511), 0, 112, "Shift Deselect[255]" + counting_tags(255)};
    for (const Case* c : {&full, &cut, &none, &longest}) {
        SCOPED_TRACE(c->what);
        EXPECT_EQ(describe_action(make_action(*c), 112), c->expected);
    }
}

TEST(DescribeAction, LongHexDumpIsComplete)
{
    Case c{"255 bytes", 0x10, 255, counting_bytes(0, 255), 0, 112, "Unknown -- params (hex):"};
    constexpr char digits[] = "0123456789ABCDEF";
    // Appends each byte to the bare prefix, high four bits first: 171 becomes AB, from digits[10]
    // and digits[11].
    for (int i = 0; i < 255; ++i)
        c.expected += std::string(" ") + digits[i >> 4] + digits[i & 15];
    EXPECT_EQ(describe_action(make_action(c), 112), c.expected);
}

TEST(DescribeAction, CommandCutOffByTheEndOfTheDataShowsTheBytesItHas)
{
    // A command with fewer bytes than its layout needs falls back to its name and a hex dump, or
    // to the name alone when no byte is left. The attack has 9 of its 10 bytes, so even the order
    // it does have is not worded.
    const std::vector<Case> cases = {
        {"move", 0x14, 9, {0x0A, 0x00, 0x14}, 0, 112, "Move -- params (hex): 0A 00 14"},
        {"attack without its queued flag", 0x15, 10, {1, 0, 2, 0, 0, 0, 0, 0, 8}, 0, 112,
         "Attack -- params (hex): 01 00 02 00 00 00 00 00 08"},
        {"stop without its byte", 0x1A, 1, {}, 0, 112, "Stop"},
        {"selection without its count", 0x09, 1, {}, 0, 112, "Select"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe_action(make_action(c), c.version), c.expected);
    }
}

}  // namespace
}  // namespace vantora
