/*
 * Checks the two tables that count one slot's actions, by command and by the reason they were
 * discarded. Small action lists are built by hand and passed to command_statistics or
 * reason_statistics, and the rows are compared by name, count, share and order. Bit 0 of the sort
 * argument asks for ascending counts; otherwise rows keep a fixed order of their own.
 */
#include "analysis/reason_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/analysis/action_list.h"

namespace vantora {
namespace {

using test::Actions;

constexpr std::uint8_t move = 0x14;
constexpr std::uint8_t stop = 0x1A;
constexpr std::uint8_t train = 0x1F;
constexpr std::uint8_t select = 0x09;
constexpr std::uint8_t duplication = 5;
constexpr std::uint8_t too_fast_repetition = 7;

// Joins name and total into one string, so a single comparison checks names, counts and row order,
// and a failure prints all rows.
std::vector<std::string> names(const std::vector<CommandStatRow>& rows)
{
    std::vector<std::string> result;
    for (const CommandStatRow& row : rows)
        result.push_back(row.name + "=" + std::to_string(row.total));
    return result;
}

TEST(CommandStatistics, MoveWithBuildingSelectedIsSetRallyFromVersion112)
{
    Actions actions;
    // The arguments after the parameters are reason, slot and whether a building was selected; the
    // two Moves differ only in the last.
    actions.add(move, std::vector<std::uint8_t>(9), 0, 0, 1).add(move, std::vector<std::uint8_t>(9));
    EXPECT_EQ(names(command_statistics(actions.list(), 0, 0, 112)),
              (std::vector<std::string>{"Move=1", "Set Rally=1"}));
    // One version earlier the same building flag has no effect and both actions stay in the Move
    // row.
    EXPECT_EQ(names(command_statistics(actions.list(), 0, 0, 111)), (std::vector<std::string>{"Move=2"}));
}

TEST(CommandStatistics, AttackIsBrokenDownByOrder)
{
    Actions actions;
    // Rows follow the order codes 1, 8 and 14, not the sequence 8, 14, 1 in which they first
    // appear. Order 1 has no name of its own but still gets a row.
    actions.attack(8).attack(14).attack(8).attack(1);
    EXPECT_EQ(names(command_statistics(actions.list(), 0, 0, 112)),
              (std::vector<std::string>{"Unknown=1", "Attack=2", "Attack Move=1"}));
}

TEST(CommandStatistics, Order21CountsInTheTotalsWithoutARow)
{
    Actions actions;
    actions.attack(8).attack(21).add(stop, {0});
    const auto rows = command_statistics(actions.list(), 0, 0, 112);
    ASSERT_EQ(names(rows), (std::vector<std::string>{"Stop=1", "Attack=1"}));
    for (const CommandStatRow& row : rows) {
        // Each row holds 1 of 3 actions. The shares add up to 66.7 because the action with order
        // 21 is in the divisor but in no row.
        EXPECT_DOUBLE_EQ(row.total_share, 100.0 / 3.0);
        EXPECT_DOUBLE_EQ(row.valid_share, 100.0 / 3.0);
    }
}

TEST(CommandStatistics, SharesOfAllAndOfEffectiveActions)
{
    Actions actions;
    // Slot 0 has 4 actions, 3 of them effective; the last Stop belongs to slot 3 and must not
    // count. Stop has 2 of the 4 and 1 of the 3 effective, Train the other 2 effective ones.
    actions.times(1, stop).times(1, stop, duplication).times(2, train).add(stop, {0}, 0, 3);
    const auto rows = command_statistics(actions.list(), 0, 0, 112);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Stop");
    EXPECT_EQ(rows[0].total, 2u);
    EXPECT_EQ(rows[0].valid, 1u);
    EXPECT_DOUBLE_EQ(rows[0].total_share, 50.0);
    EXPECT_DOUBLE_EQ(rows[0].valid_share, 100.0 / 3.0);
    EXPECT_EQ(rows[1].name, "Train");
    EXPECT_DOUBLE_EQ(rows[1].valid_share, 200.0 / 3.0);
}

TEST(CommandStatistics, NoEffectiveActionGivesValidShareZero)
{
    Actions actions;
    actions.times(2, stop, duplication).times(1, train, too_fast_repetition);
    // Both valid shares would be 0 / 0 here. Sorting is on as well, to show that the rows survive
    // it.
    const auto rows = command_statistics(actions.list(), 0, 1, 112);
    ASSERT_EQ(rows.size(), 2u);
    for (const CommandStatRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.valid, 0u);
        EXPECT_FALSE(std::isnan(row.valid_share));
        EXPECT_EQ(row.valid_share, 0.0);
    }
}

TEST(CommandStatistics, SortIsAscendingAndKeepsBuildOrderForEqualCounts)
{
    Actions actions;
    actions.times(1, train).times(2, stop).times(1, select).attack(14).times(3, move);
    const std::vector<std::string> built{"Select=1", "Move=3", "Stop=2", "Train=1", "Attack Move=1"};
    EXPECT_EQ(names(command_statistics(actions.list(), 0, 0, 112)), built);
    EXPECT_EQ(names(command_statistics(actions.list(), 0, 2, 112)), built) << "only bit 0 sorts";
    // The three rows with count 1 keep their relative order, so the sort has to be stable.
    EXPECT_EQ(names(command_statistics(actions.list(), 0, 1, 112)),
              (std::vector<std::string>{"Select=1", "Train=1", "Attack Move=1", "Stop=2", "Move=3"}));
}

// The newer commands count in the rows of the classic ones they stand for, the Attack by its order
// at its own place, and a newer Move with a building selected is a rally point too.
TEST(CommandStatistics, NewerCommandsCountWithTheirCounterparts)
{
    Actions actions;
    actions.add(select, {1, 5, 0}).add(0x63, {1, 5, 0, 1, 0}).add(0x64, {1, 6, 0, 0, 0});
    actions.add(move, {1, 0, 2, 0, 0, 0, 0, 0, 0}).add(0x60, {1, 0, 2, 0, 0, 0, 0, 0, 14, 0, 0});
    actions.add(0x60, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 1);
    // Byte 8 holds 40 and byte 10 holds 14. The two Attack Moves expected below show that the
    // order of this command is read from byte 10. The Move before it with 14 in byte 8 must not be
    // taken for an attack.
    actions.add(0x61, {1, 0, 2, 0, 0, 0, 0, 0, 40, 0, 14, 0}).attack(14);
    actions.add(0x62, {1, 0, 0, 0}).add(0x1B);
    EXPECT_EQ(names(command_statistics(actions.list(), 0, 0, 112)),
              (std::vector<std::string>{"Select=2", "Shift Select=1", "Move=2", "Carrier Stop=1", "Unload=1",
                                        "Attack Move=2", "Set Rally=1"}));
}

TEST(ReasonStatistics, SharesOfDiscardedActionsSortedAscending)
{
    Actions actions;
    actions.times(6, stop).times(3, stop, duplication).times(1, train, too_fast_repetition);
    actions.add(stop, {0}, too_fast_repetition, 1);  // another slot
    // The six valid Stops and the other slot's action are left out, so the divisor is 3 + 1 = 4
    // and the shares are 25 and 75.
    const auto rows = reason_statistics(actions.list(), 0, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Too fast repetition");
    EXPECT_EQ(rows[0].invalidated, 1u);
    EXPECT_DOUBLE_EQ(rows[0].share, 25.0);
    EXPECT_EQ(rows[1].name, "Duplication");
    EXPECT_EQ(rows[1].invalidated, 3u);
    EXPECT_DOUBLE_EQ(rows[1].share, 75.0);

    const auto unsorted = reason_statistics(actions.list(), 0, 0);
    ASSERT_EQ(unsorted.size(), 2u);
    // Without sorting, rows stand by reason code, 5 before 7, whatever their counts.
    EXPECT_EQ(unsorted[0].name, "Duplication");
}

TEST(ReasonStatistics, EqualCountsKeepCodeOrderAndUnnamedCodesReadUnknown)
{
    Actions actions;
    // By code the rows are 1, 3 and 9 with counts 2, 1 and 1. The ascending sort moves code 1 to
    // the end and leaves 3 before 9. Reason 0 is a valid action and gives no row.
    actions.times(1, stop, 9).times(1, stop, 3).times(2, stop, 1).times(1, stop, 0);
    std::vector<std::string> got;
    for (const ReasonStatRow& row : reason_statistics(actions.list(), 0, 1))
        got.push_back(row.name + "=" + std::to_string(row.invalidated));
    EXPECT_EQ(got, (std::vector<std::string>{"Unused hotkey assign=1", "Unknown=1", "Unit queue overflow=2"}));
}

TEST(Statistics, SlotWithoutActionsGivesEmptyTables)
{
    Actions actions;
    actions.times(3, stop, duplication);
    EXPECT_TRUE(command_statistics(actions.list(), 4, 1, 112).empty());
    EXPECT_TRUE(reason_statistics(actions.list(), 4, 1).empty());
    // Valid actions alone also leave the reason table empty, since there is nothing discarded to
    // divide by.
    Actions valid_only;
    valid_only.times(3, stop);
    EXPECT_TRUE(reason_statistics(valid_only.list(), 0, 1).empty());
}

}  // namespace
}  // namespace vantora
