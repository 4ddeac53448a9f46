/*
 * Builds replay files of the 1.18 and 1.21 formats in memory, loads them and checks the outcome as
 * text: load_result turns a thrown error into its message, which the tests compare with three
 * constants. The tests of the file itself start from the shared sample game and alter its builder
 * or its bytes, covering layout, format detection, chunk storage, checksums and file length. The
 * tests of the command stream load short hand-written blocks instead and look at the actions, chat
 * lines and wording that come out.
 */
#include <gtest/gtest.h>

#include <functional>

#include "replay/command_counterpart.h"
#include "replay/describe_action.h"
#include "replay/names.h"
#include "tests/replay/replay_fixtures.h"

namespace vantora::test {
namespace {

constexpr const char* loads = "";
constexpr const char* read_failed = "fread() failed";
constexpr const char* corrupted = "Corrupted file";

constexpr FileFormat newer_formats[] = {FileFormat::v1_18, FileFormat::v1_21};

std::string name_of(FileFormat format)
{
    return format == FileFormat::v1_18 ? "1.18" : "1.21";
}

// Returns a fresh builder on each call, so a test can damage one file without touching the next.
// Apart from the format it is the classic sample game.
ReplayBuilder newer_sample(FileFormat format)
{
    ReplayBuilder builder = sample_replay();
    builder.format(format);
    return builder;
}

std::string bytes_of(const std::vector<std::uint8_t>& file)
{
    return {file.begin(), file.end()};
}

// ---- the two layouts

TEST(NewerFormat, BothLayoutsLoadWithTheirPrefixes)
{
    for (const FileFormat format : newer_formats) {
        SCOPED_TRACE(name_of(format));
        const ReplayBuilder builder = newer_sample(format);
        const std::vector<std::uint8_t> file = builder.bytes();
        const FileLayout layout = builder.layout();
        Replay replay;
        ASSERT_EQ(load_result(replay, file), loads);
        EXPECT_TRUE(replay.loaded);
        EXPECT_EQ(replay.format, format == FileFormat::v1_18 ? ReplayFormat::v1_18 : ReplayFormat::v1_21);
        EXPECT_EQ(replay.header.bytes, builder.header());
        // 833 blocks of three commands each: 2499 actions.
        EXPECT_EQ(replay.actions.size(), sample_command_count());
        const std::vector<std::uint8_t> commands = sample_commands();
        ASSERT_EQ(replay.command_data.size(), commands.size());
        EXPECT_TRUE(std::equal(commands.begin(), commands.end(), replay.command_data.data()));

        // The prefix holds the ID section and the header section's fields; in a 1.21 file the four
        // bytes between them are kept apart.
        const std::size_t extra = format == FileFormat::v1_21 ? 4 : 0;
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + 16, replay.file_prefix.begin()));
        // Twelve bytes: 16 to 27 of a 1.18 file, 20 to 31 of a 1.21 one. Both land at 16 to 27 of
        // the kept prefix, so its fields have the same places in either format.
        EXPECT_TRUE(std::equal(file.begin() + 16 + static_cast<std::ptrdiff_t>(extra),
                               file.begin() + 28 + static_cast<std::ptrdiff_t>(extra), replay.file_prefix.begin() + 16));
        EXPECT_EQ(layout.packed_header_at, 28 + extra);
        // The packed header ends where the command section's prefix starts, so its length is the
        // distance between the two.
        EXPECT_EQ(replay.packed_header_length(), layout.command_prefix_at - layout.packed_header_at);
        // For a 1.18 file the field is 0, which must not be taken as a position.
        EXPECT_EQ(replay.tagged_sections_at, format == FileFormat::v1_21 ? layout.tagged_sections_at : 0u);
        EXPECT_TRUE(std::equal(replay.command_prefix.begin(), replay.command_prefix.end(),
                               file.begin() + static_cast<std::ptrdiff_t>(layout.command_prefix_at)));
        EXPECT_EQ(replay.command_size(), commands.size());
        EXPECT_EQ(replay.chunk_count(), 3u);
    }
}

// The same game written as a classic file and as a newer one reads the same.
TEST(NewerFormat, ReadsTheGameAsTheClassicFileDoes)
{
    Replay classic;
    ASSERT_EQ(load_result(classic, sample_replay().bytes()), loads);
    EXPECT_EQ(classic.format, ReplayFormat::classic);
    for (const FileFormat format : newer_formats) {
        SCOPED_TRACE(name_of(format));
        Replay newer;
        ASSERT_EQ(load_result(newer, newer_sample(format).bytes()), loads);
        ASSERT_EQ(newer.actions.size(), classic.actions.size());
        for (std::size_t i = 0; i < classic.actions.size(); ++i) {
            EXPECT_EQ(newer.actions[i].frame, classic.actions[i].frame);
            EXPECT_EQ(newer.actions[i].opcode, classic.actions[i].opcode);
            EXPECT_EQ(newer.actions[i].slot, classic.actions[i].slot);
        }
        EXPECT_EQ(newer.players(), classic.players());
    }
}

// Which reader a file gets: classic unless the ID says "seRS" or the header chunk is zlib data.
TEST(NewerFormat, DetectionByIdAndHeaderChunk)
{
    // Puts the four letters at bytes 12 to 15, the end of the 16-byte ID section; the other bytes
    // stay zero.
    std::array<std::uint8_t, 28> says_1_21{};
    std::copy_n("seRS", 4, says_1_21.begin() + 12);
    std::vector<std::uint8_t> zlib_header = zlib_compress(sample_replay().header());
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* expected;
        ReplayFormat format;
    } cases[] = {
        {"a classic file", sample_replay().bytes(), loads, ReplayFormat::classic},
        {"a classic file whose ID says seRS", sample_replay().file_prefix(says_1_21).bytes(), corrupted,
         ReplayFormat::v1_21},
        // Read as 1.18, it ends where the map's sections should follow the commands.
        {"a classic file whose header is a zlib stream", sample_replay().packed_header(zlib_header).bytes(), read_failed,
         ReplayFormat::v1_18},
        {"a classic file with an empty header chunk", sample_replay().packed_header({}).bytes(), corrupted,
         ReplayFormat::classic},
        {"a 1.18 file", newer_sample(FileFormat::v1_18).bytes(), loads, ReplayFormat::v1_18},
        {"a 1.21 file", newer_sample(FileFormat::v1_21).bytes(), loads, ReplayFormat::v1_21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Replay replay;
        EXPECT_EQ(load_result(replay, c.file), c.expected);
        // Checked after failed loads too: the format is settled before the error is thrown and
        // stays readable afterwards. The file marked seRS ends as corrupted, yet reports v1_21.
        EXPECT_EQ(replay.format, c.format);
    }
}

// ---- chunks: plain when as long as what they decode to, else zlib when they start with 0x78,
// else DCL

struct ChunkCase {
    const char* what;
    std::function<void(ReplayBuilder&)> build;
    const char* expected;
};

TEST(NewerFormat, ChunkRule)
{
    // What is left of the sample for the third chunk. Being static, it can be used in the lambdas
    // below without a capture.
    static const std::size_t rest = sample_commands().size() - 2 * 8192;
    const ChunkCase cases[] = {
        {"zlib chunks", [](ReplayBuilder&) {}, loads},
        {"a plain chunk of 8192 bytes first",
         [](ReplayBuilder& b) { b.chunks({{8192, Storage::plain}, {8192, Storage::compressed}, {rest, Storage::compressed}}); },
         loads},
        {"a DCL chunk between zlib ones",
         [](ReplayBuilder& b) { b.chunks({{8192, Storage::compressed}, {8192, Storage::dcl}, {rest, Storage::compressed}}); },
         loads},
        {"every chunk plain",
         [](ReplayBuilder& b) { b.chunks({{8192, Storage::plain}, {8192, Storage::plain}, {rest, Storage::plain}}); }, loads},
        {"the last chunk DCL",
         [](ReplayBuilder& b) { b.chunks({{8192, Storage::compressed}, {8192, Storage::compressed}, {rest, Storage::dcl}}); },
         loads},
        {"a chunk of fewer than 8192 bytes before the last",
         [](ReplayBuilder& b) {
             // The sizes still add up to the whole section, but the first 16384 bytes now take
             // three chunks where full ones take two. A chunk before the last must decode to 8192
             // bytes.
             b.chunks({{4096, Storage::compressed}, {4096, Storage::compressed}, {8192, Storage::compressed},
                       {rest, Storage::compressed}});
         },
         corrupted},
        {"a zlib chunk with a byte behind its stream",
         [](ReplayBuilder& b) {
             const std::vector<std::uint8_t> commands = sample_commands();
             // Packs the second chunk's bytes separately to learn their stored length. One byte
             // more leaves a byte that the stream does not use, and a chunk must be used up
             // exactly.
             const std::size_t stored = zlib_compress(std::span(commands).subspan(8192, 8192)).size();
             b.chunks({{8192, Storage::compressed}, {8192, Storage::compressed, stored + 1}, {rest, Storage::compressed}});
         },
         corrupted},
        {"one chunk more than the size needs", [](ReplayBuilder& b) { b.chunk_count(4).extra_chunk({1, 2, 3}); }, corrupted},
        {"one chunk fewer", [](ReplayBuilder& b) { b.chunk_count(2); }, corrupted},
        {"a stored length above 8192", [](ReplayBuilder& b) { b.chunk_length(1, 8193); }, corrupted},
        {"a stored length of 0xFFFFFFFF", [](ReplayBuilder& b) { b.chunk_length(2, 0xFFFFFFFFu); }, corrupted},
        {"a zlib stream cut short",
         [](ReplayBuilder& b) {
             const std::vector<std::uint8_t> commands = sample_commands();
             const std::size_t stored = zlib_compress(std::span(commands).subspan(8192, 8192)).size();
             // One less than the stream's length, so the decoder runs out of input before the
             // stream ends.
             b.chunk_length(1, static_cast<std::uint32_t>(stored - 1));
         },
         corrupted},
        {"a single plain chunk of a short section",
         [](ReplayBuilder& b) { b.commands(CommandBlocks().block(10, {0x00, 0x1A, 0x00}).bytes()).one_plain_chunk(); },
         loads},
    };
    for (const FileFormat format : newer_formats) {
        for (const ChunkCase& c : cases) {
            SCOPED_TRACE(name_of(format) + ": " + c.what);
            ReplayBuilder builder = newer_sample(format);
            c.build(builder);
            Replay replay;
            EXPECT_EQ(load_result(replay, builder.bytes()), c.expected);
            // Compares pointers, not text: a row that is to load must name the constant itself,
            // not another literal with the same text.
            EXPECT_EQ(replay.loaded, c.expected == loads);
        }
    }
}

// ---- checksums and the offset of the tagged sections

TEST(NewerFormat, ChecksumsOfTheHeaderAndCommandsAreTested)
{
    for (const FileFormat format : newer_formats) {
        SCOPED_TRACE(name_of(format));
        const FileLayout layout = newer_sample(format).layout();
        const std::string file = bytes_of(newer_sample(format).bytes());
        // Each checksum is changed at its lowest and its highest bit: bit 0 sits in the first byte
        // and bit 31 in the fourth, as the value is stored low byte first. A comparison that
        // dropped either end would let one change through.
        for (const std::size_t at : {layout.header_checksum_at, layout.command_checksum_at}) {
            for (const std::uint32_t change : {1u, 0x80000000u}) {
                std::string damaged = file;
                damaged[at + (change == 1 ? 0 : 3)] ^= static_cast<char>(change == 1 ? 1 : 0x80);
                Replay replay;
                EXPECT_EQ(load_result(replay, damaged), corrupted) << at;
            }
        }
        Replay replay;
        // A stored 0 gets no special treatment as a missing checksum.
        EXPECT_EQ(load_result(replay, newer_sample(format).checksum(Section::header, 0).bytes()), corrupted);
        EXPECT_EQ(load_result(replay, newer_sample(format).checksum(Section::commands, 0).bytes()), corrupted);
    }
}

// The names section is not needed to read the game: when it does not decode, the header's names
// serve.
TEST(NewerFormat, NamesFromTheNamesSectionOrElseTheHeader)
{
    const std::string long_name = "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80"
                                  "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80";  // 27 bytes, 9 characters
    for (const FileFormat format : newer_formats) {
        SCOPED_TRACE(name_of(format));
        ReplayBuilder builder = newer_sample(format);
        // The literal is split after \x03 because the A that follows would be read as another hex
        // digit of the escape. The control code before the name and the lone byte 0x80 behind it
        // are both dropped by player_name.
        builder.player(1, long_name, race_zerg).section_name(0, "\x03" "Alice\x80");
        Replay replay;
        ASSERT_EQ(load_result(replay, builder.bytes()), loads);
        ASSERT_TRUE(replay.section_names.has_value());
        EXPECT_EQ(replay.player_name(0), "Alice");
        EXPECT_EQ(replay.player_name(1), long_name);
        EXPECT_LT(replay.header.slot(1).name.size(), long_name.size());

        // The names stay in the file and just their checksum becomes wrong. Loading into the same
        // Replay also shows that the section names of the load before are cleared.
        ASSERT_EQ(load_result(replay, builder.checksum(Section::names, 12345).bytes()), loads);
        EXPECT_FALSE(replay.section_names.has_value());
        // The header's name, cut to its field in the middle of a character, is cleaned of the rest.
        EXPECT_EQ(replay.player_name(0), "Alice");
        // 24 bytes are eight whole characters of three bytes each; the piece of the ninth is gone.
        EXPECT_EQ(replay.player_name(1), long_name.substr(0, 24));
    }
}

TEST(NewerFormat, TheOffsetOfTheTaggedSectionsIsTested)
{
    const FileLayout layout = newer_sample(FileFormat::v1_21).layout();
    const auto real = static_cast<std::uint32_t>(layout.tagged_sections_at);
    // The stored value must be the exact position: one byte off in either direction fails just as
    // 0 and the largest value do.
    for (const std::uint32_t offset : {real - 1, real + 1, 0u, 0xFFFFFFFFu}) {
        Replay replay;
        EXPECT_EQ(load_result(replay, newer_sample(FileFormat::v1_21).tagged_sections_offset(offset).bytes()), corrupted)
            << offset;
        EXPECT_FALSE(replay.loaded);
    }
}

// Newer files are read to their last byte: every section up to the names is required, the tagged
// sections must be whole, and nothing may follow them.
TEST(NewerFormat, AFileThatEndsEarlyOrGoesOnFails)
{
    for (const FileFormat format : newer_formats) {
        SCOPED_TRACE(name_of(format));
        const FileLayout layout = newer_sample(format).layout();
        const std::string file = bytes_of(newer_sample(format).bytes());
        // Cuts in and around the ID section and the fields before the header chunk. That chunk
        // starts at 28 in a 1.18 file and at 32 in a 1.21 one, so 31 is inside the chunk for the
        // first and still before it for the second.
        std::vector<std::size_t> cuts = {0, 12, 16, 20, 27, 28, 31};
        // For each end: the chunk without its last byte, the chunk whole with nothing after it,
        // and two bytes into what follows.
        for (const std::size_t end : layout.every_chunk_end)
            cuts.insert(cuts.end(), {end - 1, end, end + 2});
        for (const std::size_t cut : cuts) {
            // substr would hand back the whole file here, which is no cut.
            if (cut >= file.size())
                continue;
            // A file cut before or between its tagged sections is whole in every part that is read.
            const bool between_tagged_sections =
                cut == layout.tagged_sections_at ||
                std::find(layout.tagged_section_ends.begin(), layout.tagged_section_ends.end(), cut) !=
                    layout.tagged_section_ends.end();
            Replay replay;
            EXPECT_EQ(load_result(replay, file.substr(0, cut)), between_tagged_sections ? loads : read_failed) << cut;
            EXPECT_EQ(replay.loaded, between_tagged_sections);
        }
        for (const std::size_t more : {1u, 7u, 8u, 100u}) {
            Replay replay;
            EXPECT_NE(load_result(replay, newer_sample(format).trailing(std::vector<std::uint8_t>(more, 1)).bytes()), loads)
                << more;
        }
    }
}

TEST(NewerFormat, ACommandSizeOf0IsAHeaderWithoutAGame)
{
    for (const FileFormat format : newer_formats) {
        SCOPED_TRACE(name_of(format));
        Replay replay;
        ASSERT_EQ(load_result(replay, newer_sample(format).commands({}).bytes()), loads);
        // The load ends without an error, so a caller has to look at this flag as well. The player
        // list is empty although the builder gave the header Alice and Bob.
        EXPECT_FALSE(replay.loaded);
        EXPECT_TRUE(replay.actions.empty());
        EXPECT_TRUE(replay.players().empty());
    }
}

// ---- the command stream of newer files

Replay loaded_1_21(const std::vector<std::uint8_t>& commands)
{
    ReplayBuilder builder = sample_replay();
    builder.format(FileFormat::v1_21).commands(commands);
    Replay replay;
    // EXPECT rather than ASSERT, since a failed ASSERT returns without a value and does not
    // compile in a function that returns one. After a failed load the calling test therefore still
    // runs on.
    EXPECT_EQ(load_result(replay, builder.bytes()), loads);
    return replay;
}

// Builds one chat command of fixed length: player, opcode 0x5C, sender and 80 bytes of text, 83 in
// all. The closing zero must fit in those 80 bytes, so the text may have at most 79.
std::vector<std::uint8_t> chat_command(std::uint8_t player, std::uint8_t sender, std::string_view text)
{
    std::vector<std::uint8_t> command(2 + 81, 'x');  // stale bytes behind the text's end
    command[0] = player;
    command[1] = 0x5C;
    command[2] = sender;
    std::copy(text.begin(), text.end(), command.begin() + 3);
    command[3 + text.size()] = 0;
    return command;
}

TEST(NewerCommands, ChatIsKeptApartFromTheActions)
{
    // The player byte is 0 and the sender byte 1, so the sender_slot of 1 expected below shows
    // which of them counts.
    std::vector<std::uint8_t> first = chat_command(0, 1, "gg \x03wp\xFF \xEA\xB0\x80");
    first.insert(first.end(), {0x00, 0x1A, 0x00});  // a Stop behind it in the same block
    const Replay replay = loaded_1_21(CommandBlocks()
                                          .block(100, {0x01, 0x1A, 0x00})
                                          .block(200, first)
                                          .block(300, chat_command(1, 0, ""))
                                          .bytes());
    // Two Stops, one of them behind the chat in its block. It is found only when the chat is
    // passed over at its full 83 bytes, not at the end of its text.
    ASSERT_EQ(replay.actions.size(), 2u);
    EXPECT_EQ(replay.actions[0].frame, 100u);
    EXPECT_EQ(replay.actions[1].frame, 200u);
    EXPECT_EQ(replay.actions[1].opcode, 0x1A);
    ASSERT_EQ(replay.chat.size(), 2u);
    EXPECT_EQ(replay.chat[0].frame, 200u);
    EXPECT_EQ(replay.chat[0].sender_slot, 1);
    // The control code 0x03 and the invalid byte 0xFF are gone; the three-byte character stays
    // whole.
    EXPECT_EQ(replay.chat[0].text, "gg wp \xEA\xB0\x80");
    EXPECT_EQ(replay.chat[1].frame, 300u);
    EXPECT_EQ(replay.chat[1].sender_slot, 0);
    EXPECT_EQ(replay.chat[1].text, "");
}

TEST(NewerCommands, ZeroLengthCommandsKeepTheRestOfTheirBlock)
{
    // Five commands of just a player byte and an opcode, then a Stop with one parameter byte. Were
    // a parameter read for 0x1B, it would swallow the next command's player byte and put the rest
    // of the block out of step.
    const std::vector<std::uint8_t> block = {0x00, 0x1B, 0x00, 0x1C, 0x00, 0x31, 0x00, 0x33, 0x00, 0x34, 0x00, 0x1A, 0x00};
    const Replay replay = loaded_1_21(CommandBlocks().block(50, block).bytes());
    std::vector<std::string> names;
    for (const Action& action : replay.actions) {
        EXPECT_EQ(action.frame, 50u);
        names.push_back(describe_action(action, replay.game_version()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Carrier Stop", "Reaver Stop", "Cancel Research", "Cancel Upgrade",
                                               "Cancel Addon", "Stop -- params (hex): 00"}));

    // A classic file does not know them: the first ends its block.
    ReplayBuilder classic = sample_replay();
    classic.commands(CommandBlocks().block(50, block).bytes());
    Replay old;
    ASSERT_EQ(load_result(old, classic.bytes()), loads);
    // The Stop at the end is lost as well, though the load itself succeeds.
    EXPECT_TRUE(old.actions.empty());
}

// The newer selections, moves, attacks and unloads with their fields at their own places.
TEST(NewerCommands, AreWordedAsTheirCounterparts)
{
    // A selection's units take four bytes each, low byte first: 01 20 01 00 is 0x00012001, or
    // 73729. Moves and attacks begin with x and y as signed 16-bit values, so FF FF is -1. Their
    // last byte is the shift flag, and in an attack the byte before it is the order: 0x0E is
    // worded as Attack Move, 0x28 (40) as Set Rally.
    const struct {
        std::vector<std::uint8_t> command;
        const char* expected;
    } cases[] = {
        {{0x00, 0x63, 0x02, 0x39, 0x2C, 0x00, 0x00, 0x01, 0x20, 0x01, 0x00}, "Select[2] 11321 73729"},
        {{0x00, 0x64, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}, "Shift Select[1] 4294967295"},
        {{0x00, 0x65, 0x00}, "Shift Deselect[0]"},
        {{0x00, 0x60, 0x0A, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE4, 0x00, 0x01}, "Move @ (x = 10, y = 20), SHIFT"},
        {{0x00, 0x60, 0xFF, 0xFF, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE4, 0x01, 0x00}, "Move @ (x = -1, y = 20)"},
        {{0x00, 0x61, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE4, 0x00, 0x0E, 0x00},
         "Attack Move @ (x = 1, y = 2)"},
        {{0x00, 0x61, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE4, 0x00, 0x28, 0x01},
         "Set Rally @ (x = 1, y = 2), SHIFT"},
        {{0x00, 0x62, 0x12, 0x34, 0x00, 0x00}, "Unload -- params (hex): 12 34 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const Replay replay = loaded_1_21(CommandBlocks().block(10, c.command).bytes());
        ASSERT_EQ(replay.actions.size(), 1u);
        EXPECT_EQ(describe_action(replay.actions[0], 112), c.expected);
        EXPECT_EQ(command_name(replay.actions[0].opcode), command_names[counterpart(replay.actions[0].opcode)]);
    }
}

}  // namespace
}  // namespace vantora::test
