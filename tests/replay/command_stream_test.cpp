/*
 * Feeds hand-made command sections to Replay::decode_commands and checks the records it leaves in
 * replay.actions. A section is a run of blocks: a four-byte frame, low byte first, a length byte,
 * then commands made of a player number, an opcode and parameters. with_commands puts the bytes
 * straight into a Replay, together with a header that ties player numbers to slots, and
 * decode_result runs the decoder and turns its error into text. Several tests depend on the
 * remaining length being an eight-bit counter that wraps below zero.
 */
#include <gtest/gtest.h>

#include "replay/names.h"
#include "tests/replay/replay_fixtures.h"

namespace vantora::test {
namespace {

// A replay with the builder's header and `commands` as its command section, for calling
// decode_commands directly.
Replay with_header_and_commands(const ReplayBuilder& builder, const std::vector<std::uint8_t>& commands)
{
    Replay replay;
    replay.header.bytes = builder.header();
    replay.command_data = ByteBuffer::zeroed(commands.size());
    std::copy(commands.begin(), commands.end(), replay.command_data.data());
    return replay;
}

// The same, with slots 0 to 6 carrying the player numbers 0 to 6; no slot carries 7.
Replay with_commands(const std::vector<std::uint8_t>& commands)
{
    ReplayBuilder builder;
    for (int i = 0; i < 7; ++i)
        builder.player(i, "P");
    return with_header_and_commands(builder, commands);
}

// An empty string means that the decoder returned normally. Records made before an error stay in
// the replay, so a test can look at them after either outcome.
std::string decode_result(Replay& replay)
{
    try {
        replay.decode_commands();
        return "";
    } catch (const Replay::E& error) {
        return error.message();
    }
}

std::vector<std::uint8_t> opcodes_of(const Replay& replay)
{
    std::vector<std::uint8_t> opcodes;
    for (const Action& action : replay.actions)
        opcodes.push_back(action.opcode);
    return opcodes;
}

// Works because params points into command_data and is no copy; the subtraction has a meaning only
// while that buffer is the one the action was decoded from.
std::ptrdiff_t offset_of(const Replay& replay, const Action& action)
{
    return action.params.data() - replay.command_data.data();
}

TEST(CommandStream, OneBlockWithOneStop)
{
    // 10 00 00 00 is frame 16, 03 the length of the commands, 01 the player, 1A the opcode and 00
    // its parameter. Five header bytes and two command bytes come before the parameter, hence
    // offset 7.
    Replay replay = with_commands({0x10, 0x00, 0x00, 0x00, 0x03, 0x01, 0x1A, 0x00});
    ASSERT_EQ(decode_result(replay), "");
    ASSERT_EQ(replay.actions.size(), 1u);
    const Action& stop = replay.actions[0];
    EXPECT_EQ(stop.frame, 16u);
    EXPECT_EQ(stop.player_id, 1);
    EXPECT_EQ(stop.opcode, 0x1A);
    EXPECT_EQ(stop.param_length, 1);
    EXPECT_EQ(offset_of(replay, stop), 7);
    ASSERT_EQ(stop.params.size(), 1u);
    EXPECT_EQ(stop.params[0], 0x00);
    EXPECT_EQ(stop.slot, 1);
}

TEST(CommandStream, CommandsOfABlockShareItsFrame)
{
    // Two blocks share frame 5 and the last goes back to 3, so the decoder must neither sort nor
    // merge blocks. These opcodes take no parameters, so the next player number follows each
    // opcode directly.
    Replay replay = with_commands(CommandBlocks()
                                      .block(5, {0x00, 0x18, 0x00, 0x36, 0x02, 0x19})
                                      .block(5, {0x01, 0x18})
                                      .block(3, {0x01, 0x18})
                                      .bytes());
    ASSERT_EQ(decode_result(replay), "");
    EXPECT_EQ(opcodes_of(replay), (std::vector<std::uint8_t>{0x18, 0x36, 0x19, 0x18, 0x18}));
    const std::uint32_t frames[] = {5, 5, 5, 5, 3};
    const std::uint8_t players[] = {0, 0, 2, 1, 1};
    for (std::size_t i = 0; i < replay.actions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replay.actions[i].frame, frames[i]) << "frames repeat and need not increase";
        EXPECT_EQ(replay.actions[i].player_id, players[i]);
        EXPECT_EQ(replay.actions[i].slot, players[i]);
        EXPECT_EQ(replay.actions[i].param_length, 0);
    }
}

TEST(CommandStream, RecordsStartUnanalysed)
{
    // The 0x13 command carries the parameters 00 04, yet its group must stay -1: decoding leaves
    // the fields below at their start values, two of which are not zero.
    Replay replay = with_commands(CommandBlocks().block(1, {0x00, 0x18, 0x01, 0x13, 0x00, 0x04}).bytes());
    ASSERT_EQ(decode_result(replay), "");
    ASSERT_EQ(replay.actions.size(), 2u);
    for (const Action& action : replay.actions) {
        EXPECT_EQ(action.reason, 0);
        EXPECT_EQ(action.reason_order, 0u);
        EXPECT_EQ(action.local_apm, 0u);
        EXPECT_EQ(action.local_eapm, 0u);
        EXPECT_EQ(action.near_other_player, 0);
        EXPECT_EQ(action.prev_group_frame, 0xFFFFFFFFu);
        EXPECT_EQ(action.group, -1);
        EXPECT_EQ(action.building_selected, 0);
    }
}

// Every opcode on its own in a block with room to spare: a listed one yields a record with its
// parameter length, an unlisted one yields nothing. The listed opcodes are exactly the named ones.
// Newer files list more opcodes; classic files are read with the classic table alone.
TEST(CommandStream, ParameterLengthOfEveryOpcode)
{
    // Opcode to number of parameter bytes, not counting the player number and the opcode. The 1 of
    // 0x09 is the unit count alone, since the test sends a count of 0.
    const std::map<std::uint8_t, std::uint8_t> classic = {
        {0x09, 1},  {0x0A, 1}, {0x0B, 1}, {0x0C, 7}, {0x0D, 2}, {0x0E, 4}, {0x0F, 1}, {0x12, 4}, {0x13, 2}, {0x14, 9},
        {0x15, 10}, {0x18, 0}, {0x19, 0}, {0x1A, 1}, {0x1E, 1}, {0x1F, 2}, {0x20, 2}, {0x21, 1}, {0x22, 1}, {0x23, 2},
        {0x25, 1},  {0x26, 1}, {0x27, 0}, {0x28, 1}, {0x29, 2}, {0x2A, 0}, {0x2B, 1}, {0x2C, 1}, {0x2D, 1}, {0x2E, 0},
        {0x2F, 4},  {0x30, 1}, {0x32, 1}, {0x35, 2}, {0x36, 0}, {0x57, 1}, {0x58, 4}, {0x5A, 0},
    };
    std::map<std::uint8_t, std::uint8_t> newer = classic;
    newer.insert({{0x1B, 0}, {0x1C, 0}, {0x31, 0}, {0x33, 0}, {0x34, 0}, {0x60, 11}, {0x61, 12}, {0x62, 4},
                  {0x63, 1}, {0x64, 1}, {0x65, 1}});
    for (const ReplayFormat format : {ReplayFormat::classic, ReplayFormat::v1_21}) {
        const auto& listed = format == ReplayFormat::classic ? classic : newer;
        for (int opcode = 0; opcode < 256; ++opcode) {
            SCOPED_TRACE(std::string(format_name(format)) + " opcode " + std::to_string(opcode));
            if (opcode == 0x5C && format != ReplayFormat::classic)
                continue;  // chat, which yields no action
            // The first parameter byte is 0, so a selection has no units.
            std::vector<std::uint8_t> command = {0x02, static_cast<std::uint8_t>(opcode)};
            // Fourteen bytes hold the player, the opcode and twelve parameters, as much as the
            // longest listed command, 0x61, needs. Behind a shorter one the zeros left over are
            // read as further commands, so only the first record is checked for a listed opcode.
            command.resize(14, 0);
            Replay replay = with_commands(CommandBlocks().block(77, command).block(78, {0x03, 0x18}).bytes());
            replay.format = format;
            ASSERT_EQ(decode_result(replay), "");
            const auto found = listed.find(static_cast<std::uint8_t>(opcode));
            if (found == listed.end()) {
                EXPECT_EQ(opcodes_of(replay), std::vector<std::uint8_t>{0x18}) << "an unlisted opcode skips its block";
                if (!newer.contains(static_cast<std::uint8_t>(opcode))) {
                    EXPECT_EQ(command_name(static_cast<std::uint8_t>(opcode)), "Unknown");
                }
                continue;
            }
            EXPECT_NE(command_name(static_cast<std::uint8_t>(opcode)), "Unknown");
            ASSERT_GE(replay.actions.size(), 1u);
            EXPECT_EQ(replay.actions[0].opcode, opcode);
            EXPECT_EQ(replay.actions[0].frame, 77u);
            EXPECT_EQ(replay.actions[0].param_length, found->second);
            EXPECT_EQ(offset_of(replay, replay.actions[0]), 7);
        }
    }
}

// Twice the count plus one, cut to eight bits: 12 gives 25 and 127 gives 255, but 128 makes 257,
// which becomes 1, and 200 makes 401, which becomes 145.
TEST(CommandStream, SelectionLengthIsTwoTagsPerUnitPlusOneInEightBits)
{
    const struct {
        std::uint8_t units;
        std::uint8_t length;
    } cases[] = {{0, 1}, {3, 7}, {12, 25}, {127, 255}, {128, 1}, {200, 145}, {255, 255}};
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.units));
        std::vector<std::uint8_t> bytes = {0, 0, 0, 0, 0, 0x01, 0x09, test.units};
        bytes.resize(600, 0x00);  // room for every tag, then blocks of Cancel... never reached
        Replay replay = with_commands(bytes);
        ASSERT_EQ(decode_result(replay), "");
        ASSERT_GE(replay.actions.size(), 1u);
        EXPECT_EQ(replay.actions[0].param_length, test.length);
        // Code that reads params must therefore take the command's end from param_length, not from
        // the size of the span.
        EXPECT_EQ(replay.actions[0].params.size(), 600u - 7) << "params reach to the end of the command data";
    }
}

// The skip goes by the bytes left in the block, not by commands: in the second block the Cancel
// before 0x5B stays, the Cancel behind it and the lone 00 are dropped, and the third block's
// header is still found.
TEST(CommandStream, UnlistedOpcodeSkipsTheRestOfItsBlock)
{
    // In the first place, in the middle, and in a block after it.
    Replay replay = with_commands(CommandBlocks()
                                      .block(1, {0x00, 0x10, 0x00, 0x18, 0x00, 0x18})
                                      .block(2, {0x00, 0x18, 0x01, 0x5B, 0x01, 0x18, 0x00})
                                      .block(3, {0x02, 0x36})
                                      .bytes());
    ASSERT_EQ(decode_result(replay), "");
    EXPECT_EQ(opcodes_of(replay), (std::vector<std::uint8_t>{0x18, 0x36}));
    EXPECT_EQ(replay.actions[0].frame, 2u);
    EXPECT_EQ(replay.actions[1].frame, 3u);
}

// The Stop takes three bytes, player, opcode and parameter, so a counter of 0 becomes -3, which is
// 253 in eight bits.
TEST(CommandStream, BlockCounterWrapsInEightBits)
{
    // A block of length 0 still yields the command behind its header. The counter then wraps to
    // 253, so the next block header is read as commands of the same block: its frame bytes
    // 00 00 18 00 become the players 0, 0 with Cancels, and its length byte 01 plus 36 are one more
    // command (player 1, Stim) of frame 1.
    Replay replay = with_commands(CommandBlocks()
                                      .block_with_length(1, 0, {0x00, 0x1A, 0x00})
                                      .block_with_length(0x18001800, 0x01, {0x36})
                                      .bytes());
    ASSERT_EQ(decode_result(replay), "");
    EXPECT_EQ(opcodes_of(replay), (std::vector<std::uint8_t>{0x1A, 0x18, 0x18, 0x36}));
    for (const Action& action : replay.actions)
        EXPECT_EQ(action.frame, 1u);
    EXPECT_EQ(replay.actions[3].player_id, 1);
}

// The counter goes from 4 to 2 after player and opcode, then down by 9 to -7, which is 249. A
// decoder that jumped to the stated end of the block would take parameter 3 for the start of a
// header.
TEST(CommandStream, CommandOverrunningItsBlockGoesOn)
{
    // The Move needs 9 bytes but the block says 2 are left after the command header; the counter
    // wraps and the bytes behind it are read as further commands of the same frame.
    Replay replay = with_commands(CommandBlocks()
                                      .block_with_length(7, 4, {0x00, 0x14, 1, 2, 3, 4, 5, 6, 7, 8, 9})
                                      .raw({0x01, 0x18, 0x02, 0x36})
                                      .bytes());
    ASSERT_EQ(decode_result(replay), "");
    EXPECT_EQ(opcodes_of(replay), (std::vector<std::uint8_t>{0x14, 0x18, 0x36}));
    EXPECT_EQ(replay.actions[2].frame, 7u);
    EXPECT_EQ(replay.actions[2].player_id, 2);
}

TEST(CommandStream, PlayerNumberOfEightOrMoreIsCorrupted)
{
    // 0x18 is listed and 0x10 is not; both must fail alike, so the player number is tested before
    // an unlisted opcode can skip the block.
    for (const std::uint8_t opcode : {std::uint8_t{0x18}, std::uint8_t{0x10}}) {
        for (const std::uint8_t player : {std::uint8_t{8}, std::uint8_t{255}}) {
            SCOPED_TRACE(::testing::Message() << "player " << int{player} << " opcode " << int{opcode});
            Replay replay = with_commands(CommandBlocks()
                                              .block(1, {0x00, 0x18, 0x01, 0x36})
                                              .block(2, {player, opcode})
                                              .block(3, {0x00, 0x18})
                                              .bytes());
            EXPECT_EQ(decode_result(replay), "Corrupted file");
            EXPECT_EQ(opcodes_of(replay), (std::vector<std::uint8_t>{0x18, 0x36})) << "records before it stay";
        }
    }
}

TEST(CommandStream, PlayerNumberWithoutSlot)
{
    // 7 passes the range check, but with_commands gives no slot that number. The command is kept
    // with slot 255, so code that uses slot as an index must rule out 255 first.
    Replay replay = with_commands(CommandBlocks().block(1, {0x07, 0x18}).bytes());
    ASSERT_EQ(decode_result(replay), "");
    ASSERT_EQ(replay.actions.size(), 1u);
    EXPECT_EQ(replay.actions[0].player_id, 7);
    EXPECT_EQ(replay.actions[0].slot, 255);
}

TEST(CommandStream, SharedPlayerNumberBelongsToTheHigherSlot)
{
    ReplayBuilder builder;
    // Slots 2 and 6 both carry number 1. The 9 in slot 3 lies outside the 0 to 7 that commands can
    // have and must neither raise an error nor claim a command.
    builder.slot(2, {1, 2, 0, "Low"}).slot(6, {1, 2, 0, "High"}).slot(3, {9, 2, 0, "Nine"});
    Replay replay = with_header_and_commands(builder, CommandBlocks().block(1, {0x01, 0x18, 0x02, 0x18}).bytes());
    ASSERT_EQ(decode_result(replay), "");
    ASSERT_EQ(replay.actions.size(), 2u);
    EXPECT_EQ(replay.actions[0].slot, 6);
    EXPECT_EQ(replay.actions[1].slot, 255) << "no slot carries player 2; slot 3 carries 9, which no command can";
}

// Damaged data that ends inside a block header, a command header or a command's parameters stops
// the decoding without a record for the incomplete command and without an error.
TEST(CommandStream, DataEndingInsideACommandStopsTheDecoding)
{
    const std::vector<std::uint8_t> complete = CommandBlocks().block(1, {0x00, 0x18, 0x01, 0x1A, 0x00}).bytes();
    const struct {
        const char* name;
        std::vector<std::uint8_t> tail;
    } cases[] = {
        {"nothing", {}},
        {"part of a block header", {0x05, 0x00, 0x00}},
        {"a block header without commands", {0x05, 0x00, 0x00, 0x00, 0x09}},
        {"a lone player number", {0x05, 0x00, 0x00, 0x00, 0x09, 0x00}},
        {"part of a Move", {0x05, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x14, 0x01, 0x02, 0x03, 0x04}},
        {"a Select without its unit count", {0x05, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x09}},
        {"a Select short of its tags", {0x05, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x09, 0x03, 0x01, 0x00, 0x02, 0x00}},
        {"a player number 8 without its opcode", {0x05, 0x00, 0x00, 0x00, 0x09, 0x08}},
    };
    // Each tail follows a complete block whose two records must be all that comes out. The Move
    // needs nine parameter bytes and gets four; the Select of 3 units needs 7 and gets 5. The lone
    // player number 8 gives no error, as the range check applies only once the opcode is there
    // too.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::uint8_t> commands = complete;
        commands.insert(commands.end(), test.tail.begin(), test.tail.end());
        Replay replay = with_commands(commands);
        ASSERT_EQ(decode_result(replay), "");
        EXPECT_EQ(opcodes_of(replay), (std::vector<std::uint8_t>{0x18, 0x1A}));
        for (const Action& action : replay.actions)
            EXPECT_LE(static_cast<std::size_t>(offset_of(replay, action)) + action.param_length, commands.size());
    }

    // A command with no parameters may end the data exactly.
    Replay ending = with_commands(CommandBlocks().block(1, {0x00, 0x18, 0x01, 0x36}).bytes());
    ASSERT_EQ(decode_result(ending), "");
    EXPECT_EQ(opcodes_of(ending), (std::vector<std::uint8_t>{0x18, 0x36}));
    EXPECT_TRUE(ending.actions[1].params.empty());
}

TEST(CommandStream, DamagedEndStillLoads)
{
    std::vector<std::uint8_t> commands = CommandBlocks().block(1, {0x00, 0x18}).bytes();
    // A Move with one of its nine parameter bytes. Unlike a player number of 8 or more, which
    // makes decode_commands throw, this costs just the incomplete command.
    commands.insert(commands.end(), {0x05, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x14, 0x01});
    Replay replay;
    ASSERT_EQ(load_result(replay, sample_replay().commands(commands).bytes()), "");
    EXPECT_TRUE(replay.loaded);
    EXPECT_EQ(opcodes_of(replay), std::vector<std::uint8_t>{0x18});
}

TEST(CommandStream, ReservesAnActionPerEightBytes)
{
    // All zeros decode to no records, as opcode 0 is unlisted, so the capacity can come only from
    // a reservation by size: 8000 / 8 = 1000.
    Replay replay = with_commands(std::vector<std::uint8_t>(8000, 0));
    ASSERT_EQ(decode_result(replay), "");
    EXPECT_GE(replay.actions.capacity(), 1000u);

    // Storage that is already larger is kept.
    Replay roomy = with_commands(CommandBlocks().block(1, {0x00, 0x18}).bytes());
    roomy.actions.reserve(5000);
    ASSERT_EQ(decode_result(roomy), "");
    EXPECT_GE(roomy.actions.capacity(), 5000u);
}

}  // namespace
}  // namespace vantora::test
