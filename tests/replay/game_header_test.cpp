/*
 * Checks how a replay's header is read and how its values become text for display. A ReplayBuilder
 * writes the bytes; header_of hands them straight to a GameHeader where the header alone matters,
 * while tests that need a loaded Replay send a whole file through load. The header's accessors
 * return texts as raw bytes, and decoding is a separate step in strip_codes, clean_text and
 * player_name. Race names and time conversions are checked on plain values.
 */
#include <gtest/gtest.h>

#include "replay/game_time.h"
#include "replay/player_map.h"
#include "tests/replay/replay_fixtures.h"
#include "tests/support/classic_texts.h"

namespace vantora::test {
namespace {

// No load runs here, so what is tested through this helper, such as game_version() and
// single_kind2_slot(), has to work from the header bytes alone.
GameHeader header_of(const ReplayBuilder& builder)
{
    GameHeader header;
    header.bytes = builder.header();
    return header;
}

TEST(GameHeader, FieldsAtTheirOffsets)
{
    ReplayBuilder builder;
    builder.game_name("Friday night").creator("Host").map("Python").creation_time(0x12345678);
    builder.slot(4, {3, 6, 2, "Dana"});
    const GameHeader header = header_of(builder);
    // The creation time starts at byte 8 in little-endian order, so the low byte 0x78 of
    // 0x12345678 comes first.
    EXPECT_EQ(header.bytes[8], 0x78);
    EXPECT_EQ(header.creation_time(), 0x12345678u);
    EXPECT_EQ(header.game_name(), "Friday night");
    EXPECT_EQ(header.creator_name(), "Host");
    EXPECT_EQ(header.map_name(), "Python");
    // Slot records start at byte 161 and take 36 bytes each, with the player number 4 bytes in:
    // for slot 4 that is 161 + 144 + 4 = 309.
    EXPECT_EQ(header.bytes[161 + 4 * 36 + 4], 3);
    const PlayerSlot slot = header.slot(4);
    EXPECT_EQ(slot.player_id, 3);
    EXPECT_EQ(slot.kind, 6);
    EXPECT_EQ(slot.race, 2);
    EXPECT_EQ(slot.name, "Dana");
    // A slot the builder was never given reads as kind 0 with player number 255, not 0, so it
    // cannot be taken for player 0.
    EXPECT_EQ(header.slot(5).kind, 0);
    EXPECT_EQ(header.slot(5).player_id, 255);
}

TEST(GameHeader, TextsWithoutTerminatorEndWithTheirField)
{
    GameHeader header;
    // With no zero byte anywhere, each text must stop at the width of its field; reading on to a
    // terminator would run into the next field.
    header.bytes.fill('x');
    EXPECT_EQ(header.game_name(), std::string(48, 'x'));
    EXPECT_EQ(header.creator_name(), std::string(25, 'x'));
    EXPECT_EQ(header.map_name(), std::string(64, 'x'));
    for (int i = 0; i < GameHeader::slot_count; ++i)
        EXPECT_EQ(header.slot(i).name, std::string(25, 'x')) << "slot " << i;

    // A text stops at its first zero byte, whatever follows it.
    header.bytes[24 + 5] = 0;
    EXPECT_EQ(header.game_name(), "xxxxx");
    // The creator's field begins where the 48 bytes of the game name end: 24 + 48 = 72. A zero in
    // its first byte makes the name empty.
    header.bytes[72] = 0;
    EXPECT_EQ(header.creator_name(), "");
}

TEST(GameHeader, TextsAreBytesUnchanged)
{
    ReplayBuilder builder;
    // The literal is split because a hex escape takes in every hex digit that follows: \x03A would
    // be one escape, not the byte 3 and the letter A.
    builder.player(0,
                   "\x03"
                   "A\x06"
                   "b\xB0"
                   "c");
    EXPECT_EQ(header_of(builder).slot(0).name,
              "\x03"
              "A\x06"
              "b\xB0"
              "c");
}

TEST(Replay, PlayersAreTheOccupiedSlotsOfALoadedReplay)
{
    ReplayBuilder builder;
    // Slot 6 has a player number and a name but kind 0, and kind alone decides whether a slot is
    // occupied.
    builder.slot(0, {0, 2, 1, "A"}).slot(3, {1, 1, 0, "B"}).slot(5, {2, 6, 2, "C"}).slot(6, {3, 0, 2, "Empty"});
    builder.commands(CommandBlocks().block(1, {0x00, 0x18}).bytes());
    Replay replay;
    ASSERT_EQ(load_result(replay, builder.bytes()), "");
    EXPECT_EQ(replay.players(), (std::vector<int>{0, 3, 5}));

    // The header still holds the three occupied slots, so the empty list comes from the flag.
    replay.loaded = false;
    EXPECT_TRUE(replay.players().empty()) << "a replay that is not loaded lists no players";
}

TEST(Replay, GameVersionFollowsTheCreationTime)
{
    // 1108761884 is the first time that counts as 112. From 0x80000000 on the result is 111 again,
    // as if the time were compared as a signed 32-bit number, where these values are negative.
    const struct {
        std::uint32_t creation_time;
        int version;
    } cases[] = {
        {0, 111}, {1108761883, 111}, {1108761884, 112}, {0x7FFFFFFF, 112}, {0x80000000u, 111}, {0xFFFFFFFFu, 111},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.creation_time);
        Replay replay;
        replay.header = header_of(ReplayBuilder().creation_time(test.creation_time));
        EXPECT_EQ(replay.game_version(), test.version);
    }
}

TEST(Replay, SingleKind2SlotCountsExactlyOne)
{
    // The number of kind 2 slots decides, whatever the other kinds are: {2, 6, 1, 6} has one and
    // passes, {2, 2} has two and fails. The last row puts it in the eighth slot, so a search that
    // stops early would miss it.
    const struct {
        std::vector<std::uint8_t> kinds;
        bool single;
    } cases[] = {
        {{}, false},          {{2}, true},     {{2, 2}, false},
        {{2, 6, 1, 6}, true}, {{6, 6}, false}, {{0, 0, 0, 0, 0, 0, 0, 2}, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.kinds));
        ReplayBuilder builder;
        for (std::size_t i = 0; i < test.kinds.size(); ++i)
            builder.slot(static_cast<int>(i), {static_cast<std::uint8_t>(i), test.kinds[i], 0, "P"});
        Replay replay;
        replay.header = header_of(builder);
        EXPECT_EQ(replay.single_kind2_slot(), test.single);
    }
}

TEST(PlayerMap, TiesPlayerNumbersToSlots)
{
    ReplayBuilder builder;
    // The map is indexed by player number and holds slots: slot 0 carries player 4, so entry 4 is
    // 0. Player 9 of slot 3 lies beyond the eight entries and is dropped.
    builder.slot(0, {4, 2, 0, "A"}).slot(2, {1, 2, 0, "B"}).slot(6, {1, 0, 0, ""}).slot(3, {9, 2, 0, "C"});
    const PlayerMap map = player_map(header_of(builder));
    // Unset slots carry 255; slot 6 is empty but still takes player 1 from slot 2.
    EXPECT_EQ(map, (PlayerMap{no_slot, 6, no_slot, no_slot, 0, no_slot, no_slot, no_slot}));

    EXPECT_EQ(player_map(GameHeader()), (PlayerMap{7, no_slot, no_slot, no_slot, no_slot, no_slot, no_slot, no_slot}))
        << "all-zero slots all carry player 0; the last one wins";
}

// The colour codes go; what is left is read as UTF-8 when it is UTF-8, else in code page 949 when
// all of it forms characters of 949, else in code page 1252.
TEST(StripCodes, LeavesOutControlBytesAndDecodesTheRest)
{
    // Bytes 0 to 7 are the codes that go; 8 and 0x7F stay. They must go before decoding: B1 03 E6
    // becomes B1 E6, which is one character. Texts with a zero byte need an explicit length, or
    // the string would end there.
    const struct {
        const char* label;
        std::string text;
        std::string plain;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII", "Plain name 12", "Plain name 12"},
        {"control bytes", std::string("\x00\x01\x02\x07\x08\x7F", 6), "\x08\x7F"},
        {"codes around ASCII", "\x03" "A\x06" "bc", "Abc"},
        {korean_name.label, korean_name.written, korean_name.shown},
        {western_name.label, western_name.written, western_name.shown},
        {mixed_name.label, mixed_name.written, mixed_name.shown},
        {"a code between the two bytes of a character", "\xB1\x03\xE6", "길"},
        {"949 but for its last byte, so all of it 1252", "\xC8\xAB\xE9", "È«é"},
        {"1252 bytes that are no character of 949", std::string("\x80\x07\xFF", 3), "€ÿ"},
        {"the five bytes that 1252 leaves undefined", "a\x81\x8D\x8F\x90\x9D", "a"},
        {"UTF-8 stays UTF-8, though it would read as 949 too", "caf\xC3\xA9", "café"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(strip_codes(test.text), test.plain);
    }
}

// A classic replay's names, game name, creator and map, each written in the code page of its
// client, are shown as their characters.
TEST(StripCodes, ClassicReplayTextsAreDecoded)
{
    const ReplayBuilder builder = classic_replay_with_code_page_texts();
    std::istringstream stream = builder.stream();
    Replay replay;
    replay.load(stream);
    ASSERT_TRUE(replay.loaded);
    // Each field holds a different sample, so decoding has to be chosen for each text by itself
    // and not once for the replay.
    EXPECT_EQ(replay.clean_text(replay.header.map_name()), korean_name.shown);
    EXPECT_EQ(replay.clean_text(replay.header.game_name()), western_name.shown);
    EXPECT_EQ(replay.clean_text(replay.header.creator_name()), mixed_name.shown);
    const auto& names = classic_player_names;
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(names[slot]->label);
        EXPECT_EQ(replay.player_name(slot), names[slot]->shown);
    }
}

TEST(RaceName, NamesTheThreeRacesAndRandom)
{
    EXPECT_EQ(race_name(0), "Zerg");
    EXPECT_EQ(race_name(1), "Terran");
    EXPECT_EQ(race_name(2), "Protoss");
    EXPECT_EQ(race_name(3), "Random");
    // Every number tested above 2 reads as Random, up to the byte's maximum, so an odd race byte
    // still gets a name.
    EXPECT_EQ(race_name(6), "Random");
    EXPECT_EQ(race_name(255), "Random");
}

TEST(GameTime, FramesToSecondsTruncatesTheProduct)
{
    // At 23.8 frames per second 2856 frames are 120 seconds, yet 119 is expected: the
    // floating-point product falls just short and is cut, while 238 frames do reach 10. Rounding
    // or reordering the arithmetic can break these rows.
    const struct {
        std::uint32_t frames;
        std::uint32_t seconds;
    } cases[] = {
        {0, 0}, {23, 0}, {24, 1}, {238, 10}, {2856, 119}, {2857, 120}, {85680, 3599}, {0xFFFFFFFFu, 180460810},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.frames);
        EXPECT_EQ(frames_to_seconds(test.frames), test.seconds);
    }
}

TEST(GameTime, SecondsToFramesTruncatesTheProduct)
{
    // 0.5 * 23.8 = 11.9 gives 11. Negative input gives 0, and a product too large for 32 bits
    // gives the largest value. The trip back is not exact: 120 seconds give 2856 frames, which
    // read as 119 seconds.
    const struct {
        double seconds;
        std::uint32_t frames;
    } cases[] = {
        {120, 2856}, {30, 714}, {10, 238}, {0.5, 11}, {0.15, 3}, {0, 0}, {-5, 0}, {1e12, 0xFFFFFFFFu},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.seconds);
        EXPECT_EQ(seconds_to_frames(test.seconds), test.frames);
    }
}

TEST(GameTime, FormatHms)
{
    EXPECT_EQ(format_hms(0), "00:00:00");
    EXPECT_EQ(format_hms(61), "00:01:01");
    EXPECT_EQ(format_hms(3599), "00:59:59");
    EXPECT_EQ(format_hms(3600), "01:00:00");
    // Hours take at least two digits but are neither cut at 99 nor turned into days.
    EXPECT_EQ(format_hms(100 * 3600), "100:00:00");
    // 4294967295 is 1193046 * 3600 + 1695, and 1695 seconds are 28 minutes and 15 seconds.
    EXPECT_EQ(format_hms(0xFFFFFFFFu), "1193046:28:15");
}

}  // namespace
}  // namespace vantora::test
