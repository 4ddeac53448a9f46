/*
 * Checks which reason each action of a small replay gets, where 0 means that it stays valid. The
 * production queue is tested alone; the stream cases write commands into a builder, have the
 * replay analysed and compare the reasons in command order with a written list. The ReasonOrder
 * tests also look at the order in which reasons were given, since invalidating one action can
 * bring two others together in a later sweep. Last, random streams are classified by the analysis
 * and by whole sweeps, and both results have to agree.
 */
#include "analysis/classification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "replay/replay.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/analysis/command_builder.h"

namespace vantora {
namespace {

using test::CommandBuilder;
using test::Slots;
using Values = std::vector<std::int64_t>;

// ---- try_queue_unit

TEST(TryQueueUnit, HoldsFiveUnitsPerBuildingOneAfterAnother)
{
    ProductionQueues queues;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(try_queue_unit(queues, 5, 100));
    // Each unit starts when the one before it is done, so five orders at frame 100 complete at
    // 576, 1052, 1528, 2004 and 2480.
    EXPECT_EQ(queues[5].front(), 576u);
    EXPECT_EQ(queues[5].back(), 100u + 5 * 476);
    // The oldest completes at 576: at that frame it still holds its place, one frame later not.
    EXPECT_FALSE(try_queue_unit(queues, 5, 576));
    EXPECT_TRUE(try_queue_unit(queues, 5, 577));
    // The new unit is chained to the last one still queued: 2480 + 476 = 2956, not 577 + 476 =
    // 1053.
    EXPECT_EQ(queues[5].back(), 100u + 6 * 476);
    EXPECT_TRUE(queues[5].full());
    // Another building has its own queue.
    EXPECT_TRUE(try_queue_unit(queues, 9, 577));
    EXPECT_EQ(queues[9].back(), 577u + 476);
    // Once everything is done, production starts from the frame of the order.
    EXPECT_TRUE(try_queue_unit(queues, 5, 10000));
    EXPECT_EQ(queues[5].front(), 10476u);
    EXPECT_EQ(queues[5].back(), 10476u);
}

// ---- the reasons one stream of player 0 ends up with

struct StreamCase {
    std::string what;
    // Runs once for each command form, on a new builder each time, so it must write the same
    // commands on each call and keep no state.
    std::function<void(CommandBuilder&)> commands;
    Values expected;
    Slots slots = {};
};

class Classification : public ::testing::TestWithParam<StreamCase> {};

// The newer selections, moves and attacks give what the classic ones give.
TEST_P(Classification, GivesTheExpectedReasons)
{
    const StreamCase& c = GetParam();
    for (const bool newer : test::command_forms) {
        SCOPED_TRACE(newer ? "1.21 commands" : "classic commands");
        CommandBuilder commands = test::in_form(newer);
        c.commands(commands);
        const Replay replay = test::analysed_replay(commands, c.slots);
        EXPECT_EQ(test::reasons(replay), c.expected);
    }
}

// A selection at 300, then `first` at 1000 and `second` at frame2, which is to get `reason`.
StreamCase repetition_case(std::string what, std::function<void(CommandBuilder&)> first,
                           std::function<void(CommandBuilder&)> second, std::uint32_t frame2, std::int64_t reason,
                           Slots slots = {})
{
    // The lambda runs after this function has returned, so it holds copies of both callables. at()
    // returns the builder itself, so they write into b at the frame just set. Each has to append
    // exactly one command, as the expected list has one place for it.
    return {std::move(what),
            [first, second, frame2](CommandBuilder& b) {
                b.at(300).select({1});
                first(b.at(1000));
                second(b.at(frame2));
            },
            {0, 0, reason},
            slots};
}

// The same with the second at 5000: far enough apart that only rules without a time limit can match.
StreamCase pair_case(std::string what, std::function<void(CommandBuilder&)> first,
                     std::function<void(CommandBuilder&)> second, std::int64_t reason_of_second)
{
    return repetition_case(std::move(what), std::move(first), std::move(second), 5000, reason_of_second);
}

// Five units ordered at 1000 complete at 1476, 1952, 2428, 2904 and 3380, so building 5 is full up
// to and including frame 1476. The sixth order is refused at 1476 and accepted at 1477.
void six_trains(CommandBuilder& b, std::uint32_t last_frame)
{
    b.at(1000).select({5});
    for (int i = 0; i < 5; ++i)
        b.at(1000).train(7);
    b.at(last_frame).train(7);
}

INSTANTIATE_TEST_SUITE_P(
    UnitQueues, Classification,
    ::testing::Values(
        StreamCase{"sixth train within production time overflows",
                   [](CommandBuilder& b) {
                       b.at(1000).select({5});
                       for (std::uint32_t f = 1010; f <= 1060; f += 10)
                           b.at(f).train(7);
                   },
                   {0, 0, 0, 0, 0, 0, 1}},
        StreamCase{"train at the oldest completion frame still finds five",
                   [](CommandBuilder& b) { six_trains(b, 1476); }, {0, 0, 0, 0, 0, 0, 1}},
        StreamCase{"one frame later there is room", [](CommandBuilder& b) { six_trains(b, 1477); },
                   {0, 0, 0, 0, 0, 0, 0}},
        StreamCase{"two buildings take five each",
                   [](CommandBuilder& b) {
                       b.at(1000).select({9, 5});
                       // Eleven orders, one per frame: each takes one place in one of the two
                       // queues, so ten fit and the last finds both full, as no unit is done
                       // before 1476. Were each order entered in both queues, the sixth would
                       // already fail.
                       for (std::uint32_t f = 1000; f <= 1010; ++f)
                           b.at(f).train(7);
                   },
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        StreamCase{"train with nothing selected", [](CommandBuilder& b) { b.at(1000).train(7); }, {1}},
        StreamCase{"train on a hotkey never assigned",
                   [](CommandBuilder& b) { b.at(1000).hotkey_select(4).at(1010).train(7); }, {0, 1}}),
    test::CaseName{});

// Reason 2 goes to a selection that is replaced without an order although its group was in use
// shortly before. In the last two cases unit 1 has no earlier use at all, yet a Select at 236 gets
// the reason and one at 237 does not.
INSTANTIATE_TEST_SUITE_P(
    IdleSelections, Classification,
    ::testing::Values(
        StreamCase{"reselecting a group used shortly before without an order",
                   [](CommandBuilder& b) {
                       // The Select of {3} is replaced without an order as well, but unit 3 was
                       // not used before, so only the return to {1, 2} gets the reason.
                       b.at(1000).select({1, 2}).at(1010).move(100, 100).at(1100).select({3});
                       b.at(1200).select({1, 2}).at(1210).select({4});
                   },
                   {0, 0, 0, 2, 0}},
        StreamCase{"a shift select between two replacing selections",
                   [](CommandBuilder& b) {
                       b.at(1000).select({1, 2}).at(1010).move(100, 100).at(1100).select({1});
                       // Adding unit 2 to {1} brings back the group {1, 2} that was ordered at
                       // 1010, so the Shift Select is the idle one and not the Select of {1}
                       // before it.
                       b.at(1110).shift_select({2}).at(1120).select({3});
                   },
                   {0, 0, 0, 2, 0}},
        StreamCase{"first use up to frame 236 counts as recent",
                   [](CommandBuilder& b) { b.at(236).select({1}).at(300).select({2}); }, {2, 0}},
        StreamCase{"first use at frame 237 does not",
                   [](CommandBuilder& b) { b.at(237).select({1}).at(300).select({2}); }, {0, 0}}),
    test::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    HotkeyAssigns, Classification,
    ::testing::Values(
        StreamCase{"assign selected later",
                   [](CommandBuilder& b) {
                       b.at(1000).select({1}).at(1010).hotkey_assign(1).at(1020).select({2});
                       b.at(1030).hotkey_select(1);
                   },
                   {0, 0, 0, 0}},
        StreamCase{"add never selected",
                   [](CommandBuilder& b) { b.at(1000).select({1}).at(1010).hotkey_add(2); }, {0, 3}},
        StreamCase{"assign of another number does not use it",
                   [](CommandBuilder& b) {
                       b.at(1000).select({1}).at(1010).hotkey_assign(2).at(1020).select({2});
                       b.at(1030).hotkey_select(3);
                   },
                   {0, 3, 0, 0}},
        // Numbers beyond the ten hotkeys are not judged; a Hotkey Select of one keeps the group in
        // use and so repeats it.
        StreamCase{"assign of number 12 is not judged",
                   [](CommandBuilder& b) { b.at(1000).select({1}).at(1010).hotkey_assign(12); }, {0, 0}},
        StreamCase{"select of number 12 changes nothing",
                   [](CommandBuilder& b) { b.at(1000).select({1}).at(1010).move(5, 5).at(1020).hotkey_select(12); },
                   {0, 0, 6}}),
    test::CaseName{});

// Here the reason is expected on the first order: of two near destinations the earlier order goes
// and the later one stays. From (100, 100) to (110, 105) the distance is the root of 100 + 25,
// about 11.2, which is near; 16 is not.
StreamCase destination_case(std::string what, std::function<void(CommandBuilder&, std::int16_t, std::int16_t)> order,
                            std::int16_t x2, std::int16_t y2, std::uint32_t frame2, std::int64_t reason_of_first)
{
    return {std::move(what),
            [order, x2, y2, frame2](CommandBuilder& b) {
                b.at(1000).select({1});
                order(b.at(1010), 100, 100);
                // A second order at 1021 comes 11 frames after the first, one more than the 10 at
                // which a repeated move still gets reason 7, so only the distance decides.
                order(b.at(frame2), x2, y2);
            },
            {0, reason_of_first, 0}};
}

auto move_to = [](CommandBuilder& b, std::int16_t x, std::int16_t y) { b.move(x, y); };
auto queued_move_to = [](CommandBuilder& b, std::int16_t x, std::int16_t y) { b.move(x, y, true); };
// The returned lambda holds a copy of the order, because the parameter is gone by the time the
// case runs.
auto attack_with(std::uint8_t order)
{
    return [order](CommandBuilder& b, std::int16_t x, std::int16_t y) { b.attack(x, y, order); };
}

// The set rally case also shows how two rules share a pair. Two such orders far apart give reason
// 5 to the second, but here the first goes with reason 4, and the second then has no valid order
// left to duplicate.
INSTANTIATE_TEST_SUITE_P(
    Destinations, Classification,
    ::testing::Values(
        destination_case("moves 11 units apart however late", move_to, 110, 105, 60000, 4),
        destination_case("moves 16 units apart", move_to, 116, 100, 60000, 0),
        destination_case("moves 11 frames apart", move_to, 110, 105, 1021, 4),
        destination_case("moves 16 units and 11 frames apart", move_to, 116, 100, 1021, 0),
        destination_case("queued moves", queued_move_to, 110, 105, 60000, 4),
        destination_case("move click", attack_with(0), 110, 105, 60000, 4),
        destination_case("attack order move", attack_with(6), 110, 105, 60000, 4),
        destination_case("attack", attack_with(8), 110, 105, 60000, 4),
        destination_case("attack move", attack_with(14), 110, 105, 60000, 4),
        destination_case("set rally", attack_with(40), 110, 105, 60000, 4),
        destination_case("patrol", attack_with(152), 110, 105, 60000, 4),
        destination_case("clear rally is no destination", attack_with(39), 110, 105, 60000, 0),
        StreamCase{"attacks with different orders",
                   [](CommandBuilder& b) {
                       b.at(1000).select({1}).at(1010).attack(100, 100, 8).at(6000).attack(101, 100, 14);
                   },
                   {0, 0, 0}},
        // The squared distance of these points does not fit 32 bits.
        StreamCase{"opposite corners of the map range",
                   [](CommandBuilder& b) {
                       // Each axis differs by 65535, so the squares add up to 8589672450. Cut to a
                       // signed 32-bit number this would read -262142, and the farthest points
                       // would pass as near ones.
                       b.at(1000).select({1}).at(1010).move(-32768, -32768).at(6000).move(32767, 32767);
                   },
                   {0, 0, 0}},
        StreamCase{"move then attack",
                   [](CommandBuilder& b) {
                       b.at(1000).select({1}).at(1010).move(100, 100).at(6000).attack(101, 100, 8);
                   },
                   {0, 0, 0}},
        // The middle order is invalidated by the last; the first is compared with the last, which
        // is 20 units away, not with the invalidated middle one, which is 10 away.
        StreamCase{"an invalidated order is not compared again",
                   [](CommandBuilder& b) {
                       // The expected list needs the later pair to be judged first. Going from the
                       // front, the first move would meet a middle one that is still valid and 10
                       // away, and would get reason 4 too.
                       b.at(1000).select({1}).at(1010).move(100, 100).at(2000).move(110, 100);
                       b.at(3000).move(120, 100);
                   },
                   {0, 0, 4, 0}}),
    test::CaseName{});

auto stop_order = [](CommandBuilder& b) { b.stop(); };

// Reason 5 goes to the later of two neighbouring orders of the same kind, while the destination
// rule takes the earlier. What the order is about does not matter: hatch 37 and 38 or research 1
// and 2 are duplicates. Of the attack orders tested far apart, 40 is a duplicate and 8 is not.
INSTANTIATE_TEST_SUITE_P(
    Duplication, Classification,
    ::testing::Values(
        pair_case("stop", stop_order, stop_order, 5),
        pair_case("hold", [](CommandBuilder& b) { b.hold(); }, [](CommandBuilder& b) { b.hold(); }, 5),
        pair_case("hatch", [](CommandBuilder& b) { b.hatch(37); }, [](CommandBuilder& b) { b.hatch(38); }, 5),
        pair_case("research of another technology", [](CommandBuilder& b) { b.research(1); },
                  [](CommandBuilder& b) { b.research(2); }, 5),
        pair_case("upgrade", [](CommandBuilder& b) { b.upgrade(1); }, [](CommandBuilder& b) { b.upgrade(4); }, 5),
        pair_case("merge archon", [](CommandBuilder& b) { b.merge_archon(); },
                  [](CommandBuilder& b) { b.merge_archon(); }, 5),
        pair_case("merge dark archon", [](CommandBuilder& b) { b.merge_dark_archon(); },
                  [](CommandBuilder& b) { b.merge_dark_archon(); }, 5),
        pair_case("minimap ping elsewhere", [](CommandBuilder& b) { b.minimap_ping(10, 10); },
                  [](CommandBuilder& b) { b.minimap_ping(3000, 10); }, 5),
        pair_case("set rally elsewhere", [](CommandBuilder& b) { b.attack(100, 100, 40); },
                  [](CommandBuilder& b) { b.attack(3000, 3000, 40); }, 5),
        pair_case("cancel is no duplicate", [](CommandBuilder& b) { b.cancel(); },
                  [](CommandBuilder& b) { b.cancel(); }, 0),
        pair_case("stop then hold", stop_order, [](CommandBuilder& b) { b.hold(); }, 0),
        pair_case("attacks elsewhere", [](CommandBuilder& b) { b.attack(100, 100, 8); },
                  [](CommandBuilder& b) { b.attack(3000, 3000, 8); }, 0),
        StreamCase{"a run is compared with its first",
                   [](CommandBuilder& b) { b.at(300).select({1}).at(1000).stop().at(2000).stop().at(3000).stop(); },
                   {0, 0, 5, 5}},
        StreamCase{"a valid action between",
                   [](CommandBuilder& b) {
                       // The move stays valid, so the stop at 3000 has it as its valid predecessor
                       // and not the stop at 1000.
                       b.at(300).select({1}).at(1000).stop().at(2000).move(5, 5).at(3000).stop();
                   },
                   {0, 0, 0, 0}}),
    test::CaseName{});

// Reason 6 goes to a Select or Hotkey Select that leaves the group in use as it was. {2, 1} after
// {1, 2} counts as unchanged, so the order of the units in the command plays no part.
INSTANTIATE_TEST_SUITE_P(
    UnchangedSelection, Classification,
    ::testing::Values(
        StreamCase{"select of the group in use",
                   [](CommandBuilder& b) { b.at(1000).select({1, 2}).at(1100).move(5, 5).at(1200).select({2, 1}); },
                   {0, 0, 6}},
        // The Hotkey Select goes first; the next sweep finds the Assign unused.
        StreamCase{"hotkey select of the group in use",
                   [](CommandBuilder& b) {
                       b.at(1000).select({1}).at(1100).hotkey_assign(1).at(1150).move(5, 5);
                       b.at(1200).hotkey_select(1);
                   },
                   {0, 3, 0, 6}},
        StreamCase{"shift select is not judged by its group",
                   [](CommandBuilder& b) {
                       // Unit 2 is already in the group, so nothing changes here either, yet the
                       // Shift Select stays valid.
                       b.at(1000).select({1, 2}).at(1100).move(5, 5).at(1200).shift_select({2});
                   },
                   {0, 0, 0}}),
    test::CaseName{});

// With these slots moves 10 frames apart stay valid, while the default slots give the second one
// reason 7.
Slots alone()
{
    Slots slots;
    slots.kind[1] = 1;
    return slots;
}

// The two spots are 400 units apart on each axis, too far for the destination rule, which could
// otherwise take the first order with reason 4.
auto move_here = [](CommandBuilder& b) { b.move(100, 100); };
auto move_there = [](CommandBuilder& b) { b.move(500, 500); };
auto attack_move_here = [](CommandBuilder& b) { b.attack(100, 100, 14); };
auto attack_move_there = [](CommandBuilder& b) { b.attack(500, 500, 14); };

// Reason 7 goes to the second order, and only the queued flag of that one matters: a queued second
// stays valid, a queued first does not protect the second. The limit includes its last frame, so
// 1010 - 1000 = 10 is too fast and 11 is not.
INSTANTIATE_TEST_SUITE_P(
    TooFastRepetition, Classification,
    ::testing::Values(
        repetition_case("moves 10 frames apart", move_here, move_there, 1010, 7),
        repetition_case("moves 11 frames apart", move_here, move_there, 1011, 0),
        repetition_case("second move queued", move_here, [](CommandBuilder& b) { b.move(500, 500, true); }, 1010, 0),
        repetition_case("first move queued", [](CommandBuilder& b) { b.move(100, 100, true); }, move_there, 1010, 7),
        repetition_case("attack moves", attack_move_here, attack_move_there, 1010, 7),
        repetition_case("second attack move queued", attack_move_here,
                        [](CommandBuilder& b) { b.attack(500, 500, 14, true); }, 1010, 0),
        repetition_case("plain attacks", [](CommandBuilder& b) { b.attack(100, 100, 8); },
                        [](CommandBuilder& b) { b.attack(500, 500, 8); }, 1010, 0),
        repetition_case("attack move then move", attack_move_here, move_there, 1010, 0),
        // One kind-2 slot: everything is on the battlefield, where the limit is 3 frames.
        repetition_case("alone, 2 frames apart", move_here, move_there, 1002, 7, alone()),
        repetition_case("alone, 3 frames apart", move_here, move_there, 1003, 0, alone()),
        repetition_case("alone, 10 frames apart", move_here, move_there, 1010, 0, alone()),
        StreamCase{"next to another player's order, 2 frames apart",
                   [](CommandBuilder& b) {
                       b.at(300).select({1}).at(1000).move(100, 100);
                       // Player 1's move ends 10 units from the one judged, which brings in the
                       // shorter limit although two players take part. The builder keeps the
                       // player chosen last, so player(0) is needed before the final move. The
                       // expected list holds only player 0's actions.
                       b.at(1001).player(1).move(510, 500).at(1002).player(0).move(500, 500);
                   },
                   {0, 0, 7}},
        StreamCase{"next to another player's order, 3 frames apart",
                   [](CommandBuilder& b) {
                       b.at(300).select({1}).at(1000).move(100, 100);
                       b.at(1001).player(1).move(510, 500).at(1003).player(0).move(500, 500);
                   },
                   {0, 0, 0}}),
    test::CaseName{});

// ---- reason order over the sweeps

TEST(ReasonOrder, LaterSweepsSeeWhatEarlierOnesInvalidated)
{
    CommandBuilder commands;
    commands.at(1000).select({1}).at(1010).move(100, 100).at(1100).select({1}).at(1200).move(105, 100);
    const Replay replay = test::analysed_replay(commands);
    // The repeated Select goes in the first sweep; only then do the two Moves meet.
    EXPECT_EQ(test::reasons(replay), (Values{0, 4, 6, 0}));
    // The numbers follow the order in which the player's actions were invalidated, with 0 for
    // those left valid. The Select gets 1; until then it stood between the Moves, which are only 5
    // units apart, and the first of them gets 2.
    EXPECT_EQ(test::reason_orders(replay), (Values{0, 2, 1, 0}));
}

TEST(ReasonOrder, UnusedAssignWithAndWithoutAnotherSelectionBetween)
{
    CommandBuilder with_select;
    with_select.at(1000).select({1}).at(1100).hotkey_assign(1).at(1200).select({2});
    // After {2} the Hotkey Select really changes the group, so it stays valid and keeps the first
    // Assign in use. It does not help the second Assign, which has no select after it.
    with_select.at(1300).hotkey_select(1).at(1400).hotkey_assign(1);
    Replay replay = test::analysed_replay(with_select);
    EXPECT_EQ(test::reasons(replay), (Values{0, 0, 0, 0, 3}));
    EXPECT_EQ(test::reason_orders(replay), (Values{0, 0, 0, 0, 1}));

    // The Hotkey Select repeats the Assign's group and goes; then the first Assign is unused too.
    CommandBuilder without;
    without.at(1000).select({1}).at(1100).hotkey_assign(1).at(1300).hotkey_select(1).at(1400).hotkey_assign(1);
    replay = test::analysed_replay(without);
    EXPECT_EQ(test::reasons(replay), (Values{0, 3, 6, 3}));
    EXPECT_EQ(test::reason_orders(replay), (Values{0, 3, 2, 1}));
}

TEST(ReasonOrder, EachPlayerCountsItsOwnReasons)
{
    CommandBuilder commands;
    for (std::uint8_t player : {0, 1}) {
        // Player 1's commands are appended after player 0's, so the frames in the section go back
        // from 2000 to 300.
        commands.player(player).at(300).select({1}).at(1000).stop().at(2000).stop();
    }
    const Replay replay = test::analysed_replay(commands);
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(test::reasons(replay, slot), (Values{0, 0, 5}));
        // With one count for both players, one of the two repeated stops would have order 2.
        EXPECT_EQ(test::reason_orders(replay, slot), (Values{0, 0, 1}));
    }
}

TEST(ReasonOrder, StartsFromValidAndGivesTheSameResultAgain)
{
    CommandBuilder commands;
    commands.at(1000).select({1}).at(1010).move(100, 100).at(1100).select({1}).at(1200).move(105, 100);
    commands.at(1300).stop().at(1400).stop();
    // analyse_actions is called by hand here, so that a reason can be planted on each action
    // first. If those were kept, no action would be valid at the start. The second call below
    // starts from the results of the first in the same way.
    Replay replay = test::make_replay(commands);
    for (Action& action : replay.actions)
        action.reason = 7;
    replay.analyse_actions();
    const Values first = test::reasons(replay);
    const Values first_orders = test::reason_orders(replay);
    EXPECT_EQ(first, (Values{0, 4, 6, 0, 0, 5}));
    replay.analyse_actions();
    EXPECT_EQ(test::reasons(replay), first);
    EXPECT_EQ(test::reason_orders(replay), first_orders);
}

// ---- the driver against the rule read literally

struct RandomStream {
    const char* what;
    unsigned seed;
    std::uint32_t most_frames_between;  // of two actions of a player
};

class WholeSweeps : public ::testing::TestWithParam<RandomStream> {};

TEST_P(WholeSweeps, GiveWhatTheAnalysisGives)
{
    // Two players clicking among a few units, hotkeys and spots, so that every pass finds
    // something and reasons of one pass open pairs for the others over several sweeps.
    const RandomStream& c = GetParam();
    std::mt19937 random(c.seed);
    CommandBuilder commands;
    // Each player has a clock that never goes back, so his own actions are in frame order, while
    // those of the two players may be out of order with each other. Both start below frame 236,
    // the limit for early selections.
    std::uint32_t frames[2] = {200, 200};
    for (int i = 0; i < 3000; ++i) {
        const auto player = static_cast<std::uint8_t>(random() % 2);
        frames[player] += random() % (c.most_frames_between + 1);
        commands.at(frames[player]).player(player);
        const auto unit = [&] { return static_cast<std::uint16_t>(1 + random() % 4); };
        // Gives 0 to 19, 100 to 119 or 200 to 219. Two values from one range may be near enough
        // for the destination rule or just too far, and values from different ranges are at least
        // 81 apart.
        const auto spot = [&] { return static_cast<std::int16_t>(100 * (random() % 3) + random() % 20); };
        const auto number = [&] { return static_cast<std::uint8_t>(random() % 3); };
        switch (random() % 12) {
        case 0:
            commands.select({unit()});
            break;
        case 1:
            commands.select({1, unit()});
            break;
        case 2:
            commands.shift_select({unit()});
            break;
        case 3:
            commands.hotkey_assign(number());
            break;
        case 4:
            commands.hotkey_select(number());
            break;
        case 5:
            commands.hotkey_add(number());
            break;
        case 6:
            // The compiler may evaluate these arguments in another order, so the same seed can
            // give another stream elsewhere. The test allows for that, as both results come from
            // the same replay.
            commands.move(spot(), spot(), random() % 4 == 0);
            break;
        case 7:
            commands.attack(spot(), spot(), random() % 2 == 0 ? 14 : 40);
            break;
        case 8:
            commands.train(1);
            break;
        case 9:
            commands.stop();
            break;
        // Outcomes 10 and 11 land here, so with case 6 three of the twelve are moves, which makes
        // neighbouring moves more frequent.
        default:
            commands.move(spot(), spot());
            break;
        }
    }
    Replay replay = test::analysed_replay(commands);
    const test::Classified analysed = test::classified(replay);
    EXPECT_EQ(analysed, test::classified_by_whole_sweeps(replay));
}

// The gaps set how often the 10-frame limit is met. With at most 4 frames, two neighbouring
// actions of a player are always within it; with up to 40 it is 11 of 41 possible gaps, and with
// up to 400 only 11 of 401.
INSTANTIATE_TEST_SUITE_P(Cases, WholeSweeps,
                         ::testing::Values(RandomStream{"a frantic player", 1, 4},
                                           RandomStream{"a steady player", 2, 40},
                                           RandomStream{"a slow player", 3, 400}),
                         test::CaseName{});

}  // namespace
}  // namespace vantora
