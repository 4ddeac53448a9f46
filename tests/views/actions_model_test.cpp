/*
 * Checks the text, colours and tables that the action list page shows for a replay, and the copy
 * of the actions that the page keeps. Cells and tables are tested on records filled in by hand,
 * where the expected numbers can be counted. Player choices and the copy are also tested on
 * replays that go through ReplayBuilder, its stream and the real loader. The ActionCopy tests take
 * a snapshot of the texts and parameter bytes, destroy or overwrite the source, and compare again,
 * because a record only points at its parameters.
 */
#include "views/actions_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay/describe_action.h"
#include "replay/names.h"
#include "replay/replay.h"
#include "tests/analysis/action_list.h"
#include "tests/analysis/command_builder.h"
#include "tests/support/replay_builder.h"

namespace vantora {
namespace {

// Opcodes as they stand in the command bytes; they also index command_names, as hold does in the
// tests below.
constexpr std::uint8_t move = 0x14;
constexpr std::uint8_t stop = 0x1A;
constexpr std::uint8_t hold = 0x2B;

using test::Actions;

// The actions are analysed before the local rates are computed, so the tests get the replay with
// both steps done. The stream ends with this function, so the replay is used without it from then
// on.
Replay load(const test::ReplayBuilder& builder)
{
    std::istringstream stream = builder.stream();
    Replay replay;
    replay.load(stream);
    replay.analyse_actions();
    replay.compute_local_rates(60);
    return replay;
}

// The position in the result is the column number that action_cell takes, so index 0 is the time.
std::vector<std::string> row_texts(const Action& action, int game_version)
{
    std::vector<std::string> texts;
    for (int column = 0; column < action_column_count; ++column)
        texts.push_back(action_cell(action, column, game_version));
    return texts;
}

TEST(ActionsModel, TheTimeColumnTruncatesToWholeSeconds)
{
    struct Case {
        std::uint32_t frame;
        const char* expected;
    };
    // The cases fit 23.8 frames per second: 24 / 23.8 = 1.008 gives one second, 23 / 23.8 = 0.97
    // gives none. 2856 and 85680 are exactly 120 and 3600 seconds at that rate, yet the cell shows
    // the second before, so a changed formula or rounding is noticed here. The last two cases show
    // that hours run on past 99 and that the largest frame number does not overflow.
    const std::vector<Case> cases = {
        {0, "00:00:00"},       {23, "00:00:00"},        {24, "00:00:01"},
        {2856, "00:01:59"},    {2857, "00:02:00"},      {85680, "00:59:59"},
        {8568012, "100:00:00"}, {0xFFFFFFFFu, "50128:00:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Action action;
        action.frame = c.frame;
        EXPECT_EQ(action_cell(action, 0, 111), c.expected);
    }
}

TEST(ActionsModel, EachColumnOfARowAndItsColour)
{
    struct Case {
        const char* what;
        std::uint8_t reason;
        // Unsigned in the record but shown as a signed number: 0xFFFFFFFE must appear as -2.
        std::uint32_t reason_order;
        std::uint8_t near_other_player;
        std::int32_t group;
        std::uint8_t building_selected;
        int game_version;
        std::vector<std::string> expected;  // columns 1 to 6
        std::uint32_t colour;
    };
    // The rally wording needs both a selected building and version 112: the second case has the
    // version without the building, the fourth the building at version 111, and both stay "Move".
    // Reason 0 is the one shown in black; a code without a text, such as 200, still gets the
    // colour of an invalidated action.
    const std::vector<Case> cases = {
        {"effective, never grouped", 0, 0, 0, -1, 0, 111,
         {"Move @ (x = 10, y = 20), SHIFT", "Valid", "0", "No", "-1", "No"}, 0x000000},
        {"duplication near another player", 5, 3, 1, 4, 0, 112,
         {"Move @ (x = 10, y = 20), SHIFT", "Duplication", "3", "Yes", "4", "No"}, 0x0000FF},
        {"a negative step, a building selected in version 112", 7, 0xFFFFFFFEu, 0, 0, 1, 112,
         {"Set Rally (Right Click) @ (x = 10, y = 20), SHIFT", "Too fast repetition", "-2", "No", "0", "Yes"},
         0x0000FF},
        {"a building selected in version 111", 1, 0xFFFFFFFFu, 0, 12, 1, 111,
         {"Move @ (x = 10, y = 20), SHIFT", "Unit queue overflow", "-1", "No", "12", "Yes"}, 0x0000FF},
        {"a reason without a text", 200, 2147483647u, 0, 2147483647, 0, 111,
         {"Move @ (x = 10, y = 20), SHIFT", "Unknown", "2147483647", "No", "2147483647", "No"}, 0x0000FF},
    };
    // Little-endian 16-bit values: 10, 0 is x = 10 and 20, 0 is y = 20. The closing 1 is what adds
    // SHIFT. The records below refer to these bytes, so the vector has to outlive them.
    const std::vector<std::uint8_t> params{10, 0, 20, 0, 0, 0, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Action action;
        action.frame = 24;
        action.opcode = move;
        action.param_length = static_cast<std::uint8_t>(params.size());
        action.params = params;
        action.reason = c.reason;
        action.reason_order = c.reason_order;
        action.near_other_player = c.near_other_player;
        action.group = c.group;
        action.building_selected = c.building_selected;

        std::vector<std::string> expected{"00:00:01"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(row_texts(action, c.game_version), expected);
        EXPECT_EQ(action_colour(action), c.colour);
        // Columns on either side of the valid range give an empty text instead of reading out of
        // bounds.
        EXPECT_EQ(action_cell(action, action_column_count, c.game_version), "");
        EXPECT_EQ(action_cell(action, -1, c.game_version), "");
    }
}

TEST(ActionsModel, ThePlayerTextCarriesTheNameRaceAndAverages)
{
    PlayerSummary summary;
    summary.apm = 157;
    summary.eapm = 110;
    EXPECT_EQ(player_choice_text("Ann", 2, summary), "Ann (Protoss, APM = 157, EAPM = 110)");
    // The name goes in unchanged: "%s" is not taken as a format and "<b>" is not escaped. Race 9
    // is none of the three known numbers and reads "Random".
    EXPECT_EQ(player_choice_text("100%s <b>", 9, PlayerSummary{}), "100%s <b> (Random, APM = 0, EAPM = 0)");
    EXPECT_EQ(player_choice_text("", 0, summary), " (Zerg, APM = 157, EAPM = 110)");
}

TEST(ActionsModel, ThePlayersInSlotOrderWithoutTheirColourCodes)
{
    // 75 rounds, each with a move by player 3 and, five frames later, a stop by player 1. Player 3
    // acts first in the stream, so choices in order of appearance instead of slot order would
    // fail.
    test::CommandBuilder commands;
    for (std::uint32_t frame = 3000; frame < 6000; frame += 40)
        commands.at(frame).player(3).move(static_cast<std::int16_t>(frame % 500), 7).at(frame + 5).player(1).stop();
    // The name's literal is split after \x03 and \x01 because a hex escape takes in all hex digits
    // that follow: "\x03Ann" would swallow the A, and "\x01first" the f.
    const Replay replay = load(test::ReplayBuilder()
                                   .player(1, "\x03" "Ann\x06 the \x01" "first", test::race_protoss)
                                   .player(3, "Bo", test::race_zerg)
                                   .commands(commands.bytes()));
    const GameSummary summary = replay.summarize();
    // With averages of zero, the texts compared below would also match if the summary never
    // reached them.
    ASSERT_GT(summary.players[1].apm, 0u);
    ASSERT_GT(summary.players[3].apm, 0u);

    const std::vector<PlayerChoice> choices = player_choices(replay);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].slot, 1);
    EXPECT_EQ(choices[0].text, "Ann the first (Protoss, APM = " + std::to_string(summary.players[1].apm) +
                                   ", EAPM = " + std::to_string(summary.players[1].eapm) + ")");
    EXPECT_EQ(choices[1].slot, 3);
    EXPECT_EQ(choices[1].text, "Bo (Zerg, APM = " + std::to_string(summary.players[3].apm) +
                                   ", EAPM = " + std::to_string(summary.players[3].eapm) + ")");

    EXPECT_TRUE(player_choices(Replay()).empty());
}

TEST(ActionsModel, NewerReplaysNameTheirPlayersInUtf8)
{
    // Nine bytes for three characters, so handling that takes bytes for characters would spoil the
    // name.
    const std::string korean = "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80";  // three characters
    test::CommandBuilder commands;
    commands.at(3000).player(0).stop();
    // The names section's record starts with the colour code 0x03, which the header's name lacks;
    // the shown text must begin with the name itself.
    const Replay replay = load(test::ReplayBuilder()
                                   .format(test::FileFormat::v1_21)
                                   .player(0, korean, test::race_terran)
                                   .section_name(0, "\x03" + korean)
                                   .commands(commands.bytes()));
    const std::vector<PlayerChoice> choices = player_choices(replay);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_TRUE(choices[0].text.starts_with(korean + " (Terran, APM = ")) << choices[0].text;
}

TEST(ActionsModel, TheRowsAreOneSlotsActionsInStreamOrder)
{
    Actions actions;
    // The last two arguments are the reason and the player: {0}, 5, 0 is reason 5 for player 0.
    actions.add(move, {0}, 0, 1).add(stop, {0}, 5, 0).add(hold, {0}, 0, 1).add(stop, {0}, 7, 2).add(move, {0}, 1, 1);
    actions.add(stop, {0}, 0, 255);
    ActionCopy copy;
    copy.assign(actions.list(), {});
    const std::span<const Action> records = copy.actions();
    using Group = std::vector<const Action*>;
    const auto group = [&](int slot) {
        const auto found = copy.player_actions(slot);
        return Group(found.begin(), found.end());
    };
    EXPECT_EQ(group(1), (Group{&records[0], &records[2], &records[4]}));
    EXPECT_EQ(group(0), (Group{&records[1]}));
    EXPECT_EQ(group(2), (Group{&records[3]}));
    EXPECT_EQ(group(255), (Group{&records[5]}));
    // As a byte, 256 would be 0 and -1 would be 255, and both of these players have actions here,
    // so a slot number that was narrowed before the lookup would return their rows.
    for (const int slot : {3, 7, -1, 256})
        EXPECT_TRUE(group(slot).empty()) << slot;

    // The rows refer to the copy's own records, as the address check shows, so they are cleared
    // before the copy is.
    ActionRows rows;
    rows.show(copy.player_actions(1), 111);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(&rows.action(1), &records[2]);
    EXPECT_EQ(rows.text(2, 2), "Unit queue overflow");
    EXPECT_EQ(rows.text(1, 1), std::string(command_names[hold]) + " -- params (hex): 00");
    EXPECT_EQ(rows.colour(0), effective_colour);
    EXPECT_EQ(rows.colour(2), invalidated_colour);
    rows.clear();
    EXPECT_EQ(rows.size(), 0u);

    copy.clear();
    EXPECT_TRUE(copy.actions().empty());
    EXPECT_TRUE(group(1).empty());
}

TEST(ActionsModel, TheReasonTableShowsTheLargestCountFirst)
{
    struct Case {
        const char* what;
        Actions actions;
        TableRows expected;
    };
    // Filled by push_back because the elements of a braced list can only be copied. times()
    // returns a reference to the temporary, so std::move is needed to move the records out instead
    // of copying them.
    std::vector<Case> cases;
    // Shares are of the slot's invalidated actions: 9 / 14 = 64.3% and 5 / 14 = 35.7%. The six
    // effective ones and the four of player 1 do not count.
    cases.push_back({"counts 5 and 9",
                     std::move(Actions().times(5, stop, 5).times(9, stop, 7).times(6, stop, 0).times(4, stop, 5, 1)),
                     {{"Too fast repetition", "9", "64.3%"}, {"Duplication", "5", "35.7%"}}});
    // Rows of equal count arrive in the order of their codes and are shown the other way round.
    cases.push_back({"equal counts",
                     std::move(Actions().times(3, stop, 2).times(3, stop, 4).times(1, stop, 6)),
                     {{"Too close destination points", "3", "42.9%"},
                      {"Select without subsequent order", "3", "42.9%"},
                      {"Selected group remains unchanged", "1", "14.3%"}}});
    cases.push_back({"every action effective", std::move(Actions().times(4, stop, 0)), {}});
    cases.push_back({"no action of the slot", std::move(Actions().times(4, stop, 5, 1)), {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reason_table(c.actions.list(), 0), c.expected);
    }
}

TEST(ActionsModel, TheCommandTableShowsTheLargestTotalFirst)
{
    // Stop and Hold Position have equal totals: built in opcode order, shown the other way round.
    Actions actions;
    // Player 0 has five actions, four of them effective. Move therefore has 3 / 5 = 60% of all and
    // 3 / 4 = 75% of the effective ones; the two moves of player 1 stay out.
    actions.times(3, move, 0).times(1, stop, 0).times(1, hold, 5).times(2, move, 0, 1);
    const TableRows expected = {
        {"Move", "3", "60.0%", "3", "75.0%"},
        {std::string(command_names[hold]), "1", "20.0%", "0", "0.0%"},
        {"Stop", "1", "20.0%", "1", "25.0%"},
    };
    EXPECT_EQ(command_table(actions.list(), 0, 111), expected);

    // A player whose every action was invalidated has no effective total to share.
    Actions discarded;
    discarded.times(2, stop, 7);
    // The effective share would be 0 / 0 here and must read 0.0%.
    EXPECT_EQ(command_table(discarded.list(), 0, 111), (TableRows{{"Stop", "2", "100.0%", "0", "0.0%"}}));
    EXPECT_TRUE(command_table(discarded.list(), 1, 111).empty());
}

TEST(ActionsModel, SharesHaveOneDecimal)
{
    EXPECT_EQ(share_text(12.5), "12.5%");
    EXPECT_EQ(share_text(100.0), "100.0%");
    EXPECT_EQ(share_text(0.0), "0.0%");
    // The argument is already a percentage; 33.33 and 66.67 together show that the text is
    // rounded, not cut.
    EXPECT_EQ(share_text(100.0 / 3.0), "33.3%");
    EXPECT_EQ(share_text(200.0 / 3.0), "66.7%");
}

// Everything that the page reads of an action, including the whole of its parameter span.
struct Snapshot {
    std::vector<std::string> texts;
    // Copies of the bytes, so a snapshot stays valid after the memory it was taken from is gone.
    std::vector<std::vector<std::uint8_t>> params;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(std::span<const Action> actions, int game_version)
{
    Snapshot shot;
    for (const Action& action : actions) {
        for (const std::string& text : row_texts(action, game_version))
            shot.texts.push_back(text);
        shot.params.emplace_back(action.params.begin(), action.params.end());
    }
    return shot;
}

// Looks at where the part starts. An empty part counts as outside, so a command without parameters
// passes wherever its span points.
bool inside(std::span<const std::uint8_t> part, std::span<const std::uint8_t> whole)
{
    return !part.empty() && part.data() >= whole.data() && part.data() < whole.data() + whole.size();
}

TEST(ActionCopy, OutlivesTheReplaysCommandBytesWhateverTheNextLoadDoes)
{
    test::CommandBuilder commands;
    commands.at(100).select({1234, 77}).at(120).move(-5, 300, true).at(130).train(0x0107);
    // A selection of 200 units has a length of 145 bytes in 8 bits; its wording reads its tags on,
    // into the commands behind it, up to the end of the section.
    std::vector<std::uint8_t> big{200};
    // The full length is 1 + 2 * 200 = 401 bytes, and 401 - 256 = 145 is what is left in 8 bits.
    // The count byte and these 144 make up that length.
    for (int i = 1; i < 145; ++i)
        big.push_back(static_cast<std::uint8_t>(i));
    commands.at(140).command(0x09, big).at(150).command(0x18, {});
    Replay replay = load(test::ReplayBuilder().player(0, "Ann").player(1, "Bo").commands(commands.bytes()));
    ASSERT_EQ(replay.actions.size(), 5u);
    const int version = replay.game_version();
    const Snapshot before = snapshot(replay.actions, version);

    ActionCopy copy;
    copy.assign(replay);
    ASSERT_EQ(copy.actions().size(), replay.actions.size());
    EXPECT_EQ(snapshot(copy.actions(), version), before);
    // Equal snapshots alone would not prove a copy: while the replay is unchanged, spans into its
    // own section read the same.
    for (const Action& action : copy.actions())
        EXPECT_FALSE(inside(action.params, replay.command_data.span()));

    // A failed load releases the section first; a load of another replay reuses the memory.
    std::istringstream damaged("not a replay at all");
    EXPECT_THROW(replay.load(damaged), Replay::E);
    EXPECT_EQ(snapshot(copy.actions(), version), before);
    replay = load(test::ReplayBuilder().player(0, "Cy").commands(test::CommandBuilder().at(9).stop().bytes()));
    EXPECT_EQ(snapshot(copy.actions(), version), before);

    // Moved, the records still point into bytes that went along.
    ActionCopy moved = std::move(copy);
    EXPECT_EQ(snapshot(moved.actions(), version), before);
    ASSERT_EQ(moved.player_actions(0).size(), 5u);
    // The groups hold pointers to records, which must lead into the moved object's records as
    // well.
    EXPECT_EQ(moved.player_actions(0)[3], &moved.actions()[3]);
    moved.clear();
    EXPECT_TRUE(moved.actions().empty());
}

TEST(ActionCopy, RecordsMadeByHandBringTheirBytes)
{
    Actions actions;
    actions.add(stop, {0x12, 0xAB}).add(0x18).add(0x13, {0x00, 0x01});
    const Snapshot before = snapshot(actions.list(), 111);
    ActionCopy copy;
    copy.assign(actions.list(), {});
    // Overwrites the source bytes, so that a record still pointing at them would give another
    // snapshot.
    for (std::vector<std::uint8_t>& bytes : actions.storage())
        std::fill(bytes.begin(), bytes.end(), 0xEE);
    EXPECT_EQ(snapshot(copy.actions(), 111), before);
    EXPECT_EQ(copy.actions()[0].params.size(), 2u);
    EXPECT_EQ(copy.actions()[1].params.size(), 0u);
}

TEST(ActionCopy, KeepsEveryRealReplayReadable)
{
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a missing folder gives an empty range instead of an exception, and the
    // test is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".rep")
            files.push_back(entry.path());
    if (files.empty())
        GTEST_SKIP() << "no replays in " << folder;
    // Directory order is unspecified; sorting before the cut to 12 makes each run take the same
    // files.
    std::sort(files.begin(), files.end());
    files.resize(std::min<std::size_t>(files.size(), 12));
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream stream(file, std::ios::binary);
        Replay replay;
        ASSERT_NO_THROW(replay.load(stream));
        replay.analyse_actions();
        const int version = replay.game_version();
        const Snapshot before = snapshot(replay.actions, version);
        ActionCopy copy;
        copy.assign(replay);
        // Drops the replay's own data before the copy is read again.
        replay.reset();
        EXPECT_TRUE(snapshot(copy.actions(), version) == before);
    }
}

}  // namespace
}  // namespace vantora
