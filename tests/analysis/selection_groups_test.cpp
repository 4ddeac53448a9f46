/*
 * Checks the steps that give each action its context: whether another player ordered something
 * close by, which set of units it worked on, and whether that set is a building. Command streams
 * are built by hand or at random, turned into replays and run through one step alone or the full
 * analysis. A table numbers each distinct set of units on first use, with entry 0 for the empty
 * set, and actions store that number as their group. The building tests rely on these groups to
 * spread a mark to other actions.
 */
#include "analysis/selection_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <span>
#include <vector>

#include "replay/replay.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/analysis/command_builder.h"

namespace vantora {
namespace {

using test::CommandBuilder;
using test::Slots;
using Values = std::vector<std::int64_t>;

// Frames are unsigned, so the mark for no previous frame widens to 4294967295 here and not to -1.
constexpr std::int64_t none = 0xFFFFFFFFu;

Values prev_frames(const Replay& replay, int slot = 0)
{
    return test::field_of(replay, slot, [](const Action& a) { return a.prev_group_frame; });
}

// The groups that build_groups gives one slot's actions, with the table it built.
struct Built {
    Replay replay;
    GroupTable table;
};

Built built_groups(const CommandBuilder& commands, const Slots& slots = {})
{
    Built built{test::make_replay(commands, slots), {}};
    // Grouping writes into the actions of the replay, so it works on the copy kept in the result,
    // which the tests read afterwards.
    built.table = build_groups(built.replay.player_actions(0), built.replay);
    return built;
}

// The tags of one entry of a table, to compare.
std::vector<std::uint32_t> tags(const GroupTable& table, std::int32_t group)
{
    // A span has no equality operator, so the tags are copied into a vector that the tests can
    // compare.
    const std::span<const std::uint32_t> units = table[group].units;
    return {units.begin(), units.end()};
}

// `action` is a position among slot 0's actions; the group number is looked up from it.
std::vector<std::uint32_t> units_of(const Built& built, std::size_t action)
{
    return tags(built.table, built.replay.player_actions(0)[action]->group);
}

// ---- mark_near_other_player

struct NearCase {
    const char* what;
    std::uint8_t other_player;
    std::int16_t dx, dy;
    std::uint32_t gap;
    bool attack;
    std::int64_t expected;
};

// The plain tests below use the same suite name without this fixture. The prefix given at
// instantiation keeps the two suites apart, which googletest requires because a suite may have
// only one fixture class.
class NearOtherPlayer : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearOtherPlayer, FlagsLaterOrderCloseToAnotherPlayersRecentOrder)
{
    const NearCase& c = GetParam();
    // Both command encodings carry the same orders and must give the same flags.
    for (const bool newer : test::command_forms) {
        SCOPED_TRACE(newer ? "1.21 commands" : "classic commands");
        CommandBuilder commands = test::in_form(newer);
        commands.at(1000).player(1).move(1000, 1000);
        commands.at(1000 + c.gap).player(c.other_player);
        const auto x = static_cast<std::int16_t>(1000 + c.dx);
        const auto y = static_cast<std::int16_t>(1000 + c.dy);
        if (c.attack)
            commands.attack(x, y, 14);
        else
            commands.move(x, y);

        Replay replay = test::make_replay(commands);
        mark_near_other_player(replay.actions, false);
        ASSERT_EQ(replay.actions.size(), 2u);
        // The rule looks only backwards in the stream: the first order stays 0 even when the
        // second one lands next to it.
        EXPECT_EQ(replay.actions[0].near_other_player, 0);
        EXPECT_EQ(replay.actions[1].near_other_player, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearOtherPlayer,
    ::testing::Values(NearCase{"319 units, 714 frames", 0, 319, 0, 714, false, 1},
                      NearCase{"320 units", 0, 320, 0, 714, false, 0},
                      NearCase{"715 frames", 0, 319, 0, 715, false, 0},
                      NearCase{"exactly 320 units on a diagonal", 0, 192, 256, 10, false, 0},
                      NearCase{"just inside on a diagonal", 0, 191, 256, 10, false, 1},
                      NearCase{"an attack counts like a move", 0, 0, -100, 10, true, 1},
                      NearCase{"same player never counts", 1, 0, 0, 10, false, 0}),
    test::CaseName{});

TEST(NearOtherPlayer, OnlyOrdersAreFlaggedAndOthersAlwaysZero)
{
    CommandBuilder commands;
    commands.at(100).player(1).move(500, 500);
    commands.at(110).player(0).stop().select({1}).move(505, 505);
    Replay replay = test::make_replay(commands);
    for (Action& action : replay.actions)
        action.near_other_player = 1;  // overwritten for every action
    mark_near_other_player(replay.actions, false);
    // The Stop and the Select have no target and are reset to 0. The Move is 5 units off in each
    // direction, a squared distance of 50.
    EXPECT_EQ(test::near_flags(replay, 0), (Values{0, 0, 1}));
    EXPECT_EQ(test::near_flags(replay, 1), (Values{0}));
}

TEST(NearOtherPlayer, CommandsOfNoSlotCountAsAPlayerOfTheirOwn)
{
    Slots slots;
    slots.player_id[5] = 9;  // nobody carries player number 5
    CommandBuilder commands;
    commands.at(100).player(5).move(500, 500);
    commands.at(110).player(0).move(505, 505);
    Replay replay = test::make_replay(commands, slots);
    ASSERT_EQ(replay.actions[0].slot, 255);
    mark_near_other_player(replay.actions, false);
    EXPECT_EQ(replay.actions[1].near_other_player, 1);
}

// Each axis differs by 65535, so the squares sum to 8589672450. Cut to a signed 32-bit number that
// would be -262142, which is below the limit of 102400 and would count as near.
TEST(NearOtherPlayer, FarCornersOfTheCoordinateRangeAreFarApart)
{
    // The squared distance of these points does not fit 32 bits; they must not look close.
    CommandBuilder commands;
    commands.at(100).player(1).move(-32768, -32768);
    commands.at(110).player(0).move(32767, 32767);
    Replay replay = test::make_replay(commands);
    mark_near_other_player(replay.actions, false);
    EXPECT_EQ(replay.actions[1].near_other_player, 0);
}

// The rule read literally: every recent target is compared with the order.
std::vector<std::uint8_t> near_by_scanning(const std::vector<Action>& actions)
{
    std::deque<TargetPoint> recent;
    std::vector<std::uint8_t> flags;
    for (const Action& action : actions) {
        // Old targets are dropped on each action, orders or not. The difference is unsigned: a
        // Stop at frame 4000 after a target at 5000 wraps to a huge value and removes that target
        // for good, even if later frames climb back.
        while (!recent.empty() && action.frame - recent.front().frame > 714)
            recent.pop_front();
        std::uint8_t near = 0;
        if (action.opcode == 0x14 || action.opcode == 0x15) {
            // Coordinates are two bytes each, low byte first, and the cast to 16 bits restores the
            // sign.
            const auto x = static_cast<std::int16_t>(action.params[0] | action.params[1] << 8);
            const auto y = static_cast<std::int16_t>(action.params[2] | action.params[3] << 8);
            // The order's own target goes in before the comparison. That is harmless, because
            // targets of the same slot are passed over.
            recent.push_back({x, y, action.slot, action.frame});
            for (const TargetPoint& t : recent) {
                // The squares are taken in 64 bits, since the largest coordinate distance does not
                // fit 32.
                const std::int64_t dx = t.x - x;
                const std::int64_t dy = t.y - y;
                if (t.slot != action.slot && dx * dx + dy * dy < 102400)
                    near = 1;
            }
        }
        flags.push_back(near);
    }
    return flags;
}

TEST(NearOtherPlayer, AgreesWithAScanOfEveryRecentTarget)
{
    // Orders of three players and of a player number no slot carries, clustered around a few
    // places and spread over the whole coordinate range, with frames that sometimes go back.
    Slots slots;
    slots.kind[2] = 2;
    slots.player_id[5] = 9;
    std::mt19937 random(12345);
    const std::int16_t centres[] = {-32768, -300, 0, 700, 4000, 32767};
    CommandBuilder commands;
    std::uint32_t frame = 1000;
    for (int i = 0; i < 4000; ++i) {
        frame += random() % 60;
        // Taking at most the frame itself off keeps it from wrapping below 0.
        if (random() % 200 == 0)
            frame -= std::min<std::uint32_t>(frame, random() % 3000);
        const std::uint8_t players[] = {0, 1, 2, 5};
        commands.at(frame).player(players[random() % 4]);
        const auto coordinate = [&] {
            if (random() % 5 == 0)
                return static_cast<std::int16_t>(random());
            // Offsets reach 650 to either side, about twice the near distance, so orders around
            // one centre fall on both sides of the limit. Clamping keeps those at the corners from
            // wrapping to the opposite side.
            const int c = centres[random() % 6] + static_cast<int>(random() % 1300) - 650;
            return static_cast<std::int16_t>(std::clamp(c, -32768, 32767));
        };
        switch (random() % 3) {
        case 0:
            // The two calls may run in either order; both results are worked out from the same
            // finished replay, so it makes no difference.
            commands.move(coordinate(), coordinate());
            break;
        case 1:
            commands.attack(coordinate(), coordinate(), 8);
            break;
        default:
            commands.stop();
            break;
        }
    }
    Replay replay = test::make_replay(commands, slots);
    mark_near_other_player(replay.actions, false);
    std::vector<std::uint8_t> flags;
    for (const Action& action : replay.actions)
        flags.push_back(action.near_other_player);
    EXPECT_EQ(flags, near_by_scanning(replay.actions));
    // Guards against a stream in which almost nothing is near, where the comparison would prove
    // little.
    EXPECT_GT(std::count(flags.begin(), flags.end(), 1), 100);
}

// With exactly one slot of kind 2 the flag is set without looking at distance or time, even on a
// Select and on the other player's Stop. As soon as a second slot has that kind, the distance rule
// is back and both actions of slot 0 get 0.
TEST(NearOtherPlayer, OneKind2SlotMakesEveryActionNear)
{
    Slots alone;
    alone.kind = {2, 1, 0, 0, 0, 0, 0, 0};
    CommandBuilder commands;
    commands.at(100).player(0).select({1}).move(0, 0).at(5000).player(1).stop();
    Replay replay = test::analysed_replay(commands, alone);
    EXPECT_TRUE(replay.single_kind2_slot());
    for (const Action& action : replay.actions)
        EXPECT_EQ(action.near_other_player, 1);

    Slots two = alone;
    two.kind[1] = 2;
    replay = test::analysed_replay(commands, two);
    EXPECT_EQ(test::near_flags(replay, 0), (Values{0, 0}));
}

// ---- build_groups

TEST(BuildGroups, ShiftDeselectReturnsToTheEarlierGroup)
{
    CommandBuilder commands;
    commands.at(10).select({2, 1}).at(20).shift_select({3}).at(30).shift_deselect({3}).at(40).select({1, 2, 1});
    Built built = built_groups(commands);
    EXPECT_EQ(test::groups(built.replay), (Values{1, 2, 1, 1}));
    EXPECT_EQ(prev_frames(built.replay), (Values{none, none, 10, 30}));
    EXPECT_EQ(units_of(built, 1), (std::vector<std::uint32_t>{1, 2, 3}));
    // Entries are the empty set, {1,2} and {1,2,3}; finding an old set again adds nothing.
    EXPECT_EQ(built.table.size(), 3u);
    EXPECT_TRUE(built.table[0].units.empty());
    EXPECT_EQ(built.table[1].last_use, 40u);
}

TEST(BuildGroups, OrdersWorkOnTheGroupOfTheActionBefore)
{
    CommandBuilder commands;
    commands.at(10).move(1, 1).at(20).select({7}).at(30).move(5, 5).at(40).stop();
    Built built = built_groups(commands);
    // Before anything is selected an order works on group 0, the empty set.
    EXPECT_EQ(test::groups(built.replay), (Values{0, 1, 1, 1}));
    EXPECT_EQ(prev_frames(built.replay), (Values{none, none, 20, 30}));
}

TEST(BuildGroups, HotkeySelectOfAnUnassignedNumberEmptiesTheSelection)
{
    CommandBuilder commands;
    commands.at(10).select({1, 2}).at(20).hotkey_select(4).at(30).shift_select({5});
    Built built = built_groups(commands);
    // The emptied selection is what the Shift Select starts from. Had {1,2} survived, the last
    // group would be {1,2,5}.
    EXPECT_EQ(test::groups(built.replay), (Values{1, 0, 2}));
    EXPECT_EQ(units_of(built, 2), (std::vector<std::uint32_t>{5}));
}

TEST(BuildGroups, AssignBindsTheGroupOfTheActionBefore)
{
    CommandBuilder commands;
    commands.at(10).select({1, 2}).at(20).move(3, 3).at(30).hotkey_assign(3);
    commands.at(40).select({4}).at(50).hotkey_select(3).at(60).shift_select({5});
    Built built = built_groups(commands);
    // The number is bound at 30 through the Move, which carries the Select's group. Recalling it
    // at 50 also restores the selection, so adding 5 gives {1,2,5} and not {4,5}.
    EXPECT_EQ(test::groups(built.replay), (Values{1, 1, 1, 2, 1, 3}));
    EXPECT_EQ(units_of(built, 5), (std::vector<std::uint32_t>{1, 2, 5}));
}

TEST(BuildGroups, AddCombinesTheHotkeyWithTheSelectionAndOrdersFollowTheCombination)
{
    CommandBuilder commands;
    commands.at(10).select({1}).at(20).hotkey_assign(0).at(30).select({2});
    commands.at(40).hotkey_add(0).at(50).move(9, 9).at(60).shift_select({3});
    commands.at(70).hotkey_select(0).at(80).hotkey(7, 0);
    Built built = built_groups(commands);
    // The Move after the Add works on {1,2}; the selection itself is still {2}, so the Shift
    // Select makes {2,3}. An unknown hotkey action stands for the number's group.
    EXPECT_EQ(test::groups(built.replay), (Values{1, 1, 2, 3, 3, 4, 3, 3}));
    EXPECT_EQ(units_of(built, 3), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(units_of(built, 5), (std::vector<std::uint32_t>{2, 3}));
}

TEST(BuildGroups, HotkeyNumbersBeyondNineAreNotInterpreted)
{
    CommandBuilder commands;
    commands.at(10).select({1, 2}).at(20).hotkey_assign(0);
    commands.at(30).select({4}).at(40).hotkey_select(12).at(50).shift_select({5});
    commands.at(60).hotkey_add(10).at(70).hotkey_assign(255).at(80).hotkey(7, 200);
    commands.at(90).hotkey_select(0);
    Built built = built_groups(commands);
    // Each takes the group of the action before it and leaves selection and hotkeys alone.
    EXPECT_EQ(test::groups(built.replay), (Values{1, 1, 2, 2, 3, 3, 3, 3, 1}));
    EXPECT_EQ(units_of(built, 4), (std::vector<std::uint32_t>{4, 5}));
    EXPECT_EQ(built.table.size(), 4u);
}

TEST(BuildGroups, SelectionTagsStopAtTheEndOfTheCommandData)
{
    // A Select asking for 200 tags with only five whole ones (and a half) left in the data.
    std::vector<std::uint8_t> data{200, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6};
    Action select;
    select.opcode = 0x09;
    select.param_length = 145;
    select.params = data;
    select.slot = 0;
    Replay replay;
    std::vector<Action*> list{&select};
    const GroupTable table = build_groups(list, replay);
    ASSERT_EQ(select.group, 1);
    EXPECT_EQ(tags(table, 1), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

TEST(BuildGroups, DistinctSetsGetDistinctIndexesInOrderOfFirstUse)
{
    // Many sets, each selected again later: every repeat must find its own entry.
    CommandBuilder commands;
    // In the first round, step i adds {i, i+1} as entry 2i + 1 and then {i+1} as entry 2i + 2. The
    // second round adds nothing, which leaves 600 sets plus the empty one.
    for (std::uint16_t round = 0; round < 2; ++round) {
        for (std::uint16_t i = 0; i < 300; ++i) {
            commands.at(1000u * round + i).select({i, static_cast<std::uint16_t>(i + 1)});
            commands.shift_deselect({i});
        }
    }
    Built built = built_groups(commands);
    const auto list = built.replay.player_actions(0);
    ASSERT_EQ(list.size(), 1200u);
    for (std::size_t i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[2 * i]->group, static_cast<std::int32_t>(2 * i + 1));
        const std::int32_t single = list[2 * i + 1]->group;
        EXPECT_EQ(single, static_cast<std::int32_t>(2 * i + 2));
        EXPECT_EQ(tags(built.table, single), (std::vector<std::uint32_t>{static_cast<std::uint16_t>(i + 1)}));
        // The second round starts at action 600, two actions for each of 300 steps.
        EXPECT_EQ(list[600 + 2 * i]->group, list[2 * i]->group);
        EXPECT_EQ(list[600 + 2 * i + 1]->group, single);
    }
    EXPECT_EQ(built.table.size(), 601u);
}

TEST(GroupTable, FindsTheSameIndexAsAScanInIndexOrder)
{
    std::mt19937 random(777);
    GroupTable table;
    // The scanned list starts with the empty set, so its positions match the table's numbering,
    // where entry 0 is empty.
    std::vector<std::vector<std::uint32_t>> scanned{{}};
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::uint32_t> units;
        const unsigned size = random() % 5;
        for (unsigned k = 0; k < size; ++k)
            units.push_back(static_cast<std::uint16_t>(random() % 24));
        // Sets are handed to the table sorted and without repeats, so equal sets are equal lists.
        std::sort(units.begin(), units.end());
        units.erase(std::unique(units.begin(), units.end()), units.end());

        const auto found = std::find(scanned.begin(), scanned.end(), units);
        const auto expected = static_cast<std::int32_t>(found - scanned.begin());
        if (found == scanned.end())
            scanned.push_back(units);
        // A wrong index would shift the later ones as well, so the test stops at the first.
        ASSERT_EQ(table.find_or_append(units), expected) << i;
    }
    EXPECT_EQ(table.size(), scanned.size());
    EXPECT_GT(table.size(), 1000u);
}

TEST(BuildGroups, SlotsOutsideThePlayersKeepTheirDefaults)
{
    Slots slots;
    slots.player_id[5] = 9;
    CommandBuilder commands;
    // Player number 5 belongs to no slot, so its actions get slot 255. Its Train would mark a
    // building for a real player; here it changes nothing, and slot 0's numbering starts at 1 as
    // if those actions were not there.
    commands.at(10).player(5).select({1}).at(20).train(3).at(30).player(0).select({1});
    Replay replay = test::analysed_replay(commands, slots);
    for (const Action& action : replay.actions) {
        if (action.slot != 255)
            continue;
        EXPECT_EQ(action.group, -1);
        EXPECT_EQ(action.prev_group_frame, 0xFFFFFFFFu);
        EXPECT_EQ(action.building_selected, 0);
        EXPECT_EQ(action.reason, 0);
        EXPECT_EQ(action.reason_order, 0u);
        EXPECT_EQ(action.local_apm, 0u);
    }
    EXPECT_EQ(test::groups(replay), (Values{1}));
}

// ---- mark_buildings

struct RevealCase {
    const char* what;
    void (*command)(CommandBuilder&);
    Values expected;
};

class RevealBuilding : public ::testing::TestWithParam<RevealCase> {};

// The four actions share one group. A command that only a building can take marks the earlier uses
// too, back to the Select at 10, not just itself and the Stop after it.
TEST_P(RevealBuilding, MarksTheGroupFromItsFirstUse)
{
    const RevealCase& c = GetParam();
    for (const bool newer : test::command_forms) {
        SCOPED_TRACE(newer ? "1.21 commands" : "classic commands");
        CommandBuilder commands = test::in_form(newer);
        commands.at(10).select({5}).at(20).move(1, 1).at(30);
        c.command(commands);
        commands.at(40).stop();
        Replay replay = test::analysed_replay(commands);
        EXPECT_EQ(test::buildings(replay), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RevealBuilding,
    ::testing::Values(RevealCase{"set rally", [](CommandBuilder& b) { b.attack(1, 1, 40); }, {1, 1, 1, 1}},
                      RevealCase{"clear rally", [](CommandBuilder& b) { b.attack(1, 1, 39); }, {1, 1, 1, 1}},
                      RevealCase{"train", [](CommandBuilder& b) { b.train(7); }, {1, 1, 1, 1}},
                      RevealCase{"cancel train", [](CommandBuilder& b) { b.cancel_train(); }, {1, 1, 1, 1}},
                      RevealCase{"research", [](CommandBuilder& b) { b.research(3); }, {1, 1, 1, 1}},
                      RevealCase{"upgrade", [](CommandBuilder& b) { b.upgrade(3); }, {1, 1, 1, 1}},
                      RevealCase{"morph", [](CommandBuilder& b) { b.morph(3); }, {1, 1, 1, 1}},
                      // A Lift shows a building and the flight that follows does not count.
                      RevealCase{"lift", [](CommandBuilder& b) { b.lift(); }, {1, 1, 1, 0}},
                      RevealCase{"attack order", [](CommandBuilder& b) { b.attack(1, 1, 8); }, {0, 0, 0, 0}},
                      RevealCase{"hatch", [](CommandBuilder& b) { b.hatch(3); }, {0, 0, 0, 0}}),
    test::CaseName{});

// A Terran building trains, lifts off, flies, lands and trains again.
CommandBuilder terran_lift()
{
    CommandBuilder commands;
    commands.at(10).select({7}).at(20).move(1, 1).at(30).select({8}).at(40).select({7});
    commands.at(50).train(1).at(60).train(1).at(70).lift().at(80).move(200, 200);
    commands.at(90).build(71, 200, 200, 0x6F).at(100).move(5, 5).at(110).train(1);
    return commands;
}

TEST(MarkBuildings, TerranLiftOffAndLandingEndTheBuildingsHistory)
{
    Replay replay = test::analysed_replay(terran_lift(), Slots{}.with_race(0, 1));
    // The second Train walks back only to the Build that landed it; the Lift and the flight stay 0.
    EXPECT_EQ(test::buildings(replay), (Values{1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1}));
}

TEST(MarkBuildings, OtherRacesWalkBackToTheStart)
{
    Replay replay = test::analysed_replay(terran_lift(), Slots{}.with_race(0, 2));
    // With race 2 the Lift is no border: the last Train marks all uses of the group back to frame
    // 10. Only the Select of 8 stays 0.
    EXPECT_EQ(test::buildings(replay), (Values{1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// A drone morphs into a hatchery, which is then selected, larvae selected and hatched, `times` times.
CommandBuilder zerg_hatchery(int times)
{
    CommandBuilder commands;
    commands.at(10).select({3}).at(20).move(1, 1).at(30).build(25, 1, 1, 0x83);
    for (int i = 0; i < times; ++i) {
        const auto frame = static_cast<std::uint32_t>(1000 + 100 * i);
        commands.at(frame).select({3}).at(frame + 10).select({9}).at(frame + 20).hatch(37);
    }
    commands.at(5000).select({3});
    return commands;
}

TEST(MarkBuildings, ZergHatcheryIsKnownByItsThirdHatch)
{
    struct Case {
        const char* what;
        int times;
        std::uint8_t race;
        Values expected;
    };
    const Case cases[] = {
        {"third hatch, back to the morph", 3, 0, {0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {"two hatches are not enough", 2, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"only for Zerg", 3, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay replay = test::analysed_replay(zerg_hatchery(c.times), Slots{}.with_race(0, c.race));
        EXPECT_EQ(test::buildings(replay), c.expected);
    }
}

TEST(MarkBuildings, SlotWithoutActionsBuildsNothing)
{
    CommandBuilder commands;
    commands.at(10).player(1).select({1});
    Replay replay = test::make_replay(commands);
    EXPECT_TRUE(replay.player_actions(0).empty());
    const GroupTable table = build_groups(replay.player_actions(0), replay);
    // The table holds the empty set from the start, and the other player's Select does not reach
    // it.
    EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace vantora
