// The build order and the hotkey use of one player, over command streams built command by command,
// in the classic form and in that of 1.21 files.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/build_order.h"
#include "analysis/hotkey_usage.h"
#include "tests/analysis/analysis_fixture.h"

namespace vantora {
namespace {

using test::CommandBuilder;

// The parts of a build item that differ from case to case; the frame, time and reason are the same
// for all of them and stand in the test itself.
struct Expected {
    BuildKind kind;
    std::string what;
    std::uint8_t opcode;
};

// One command and the item it must give in each file form. The two expectations are separate
// because some commands are read only in the newer form.
struct ProductionCase {
    // Becomes part of the test's name through CaseName, so it must stay unique even after other
    // characters have turned into '_'.
    const char* what;
    // Appends the command under test at frame 3000, after a building has been selected.
    std::function<void(CommandBuilder&)> add;
    std::optional<Expected> classic;  // the item in a classic file; none: no item
    std::optional<Expected> newer;    // the item in a 1.21 file
};

std::vector<ProductionCase> production_cases()
{
    // For commands that give the same item in both forms; the result is copied into the `classic`
    // and the `newer` column.
    const auto both = [](BuildKind kind, std::string what, std::uint8_t opcode) {
        return std::optional<Expected>(Expected{kind, std::move(what), opcode});
    };
    const auto cancel_of = [](std::uint8_t opcode) {
        // The opcode is captured by value because the returned function runs long after cancel_of
        // has ended.
        return [opcode](CommandBuilder& c) { c.command(opcode, {}); };
    };
    // An id without a name still gives an item, with the number in its text: unit 231 becomes
    // "Unknown (231)". A Train's unit is looked up by its low byte, so 0x0107 gives 7, the SCV.
    // Build commands share opcode 0x0C, and the order 71 is what adds "(Land)" to the building's
    // name.
    return {
        {"Build", [](CommandBuilder& c) { c.build(30, 96, -16, 111); }, both(BuildKind::build, "Barracks", 0x0C),
         both(BuildKind::build, "Barracks", 0x0C)},
        {"Warp", [](CommandBuilder& c) { c.build(31, 10, 10, 156); }, both(BuildKind::build, "Pylon", 0x0C),
         both(BuildKind::build, "Pylon", 0x0C)},
        {"Land", [](CommandBuilder& c) { c.build(71, 10, 10, 106); },
         both(BuildKind::build, "Command Center (Land)", 0x0C), both(BuildKind::build, "Command Center (Land)", 0x0C)},
        {"Train", [](CommandBuilder& c) { c.train(7); }, both(BuildKind::train, "SCV", 0x1F),
         both(BuildKind::train, "SCV", 0x1F)},
        {"TrainNamesTheLowByte", [](CommandBuilder& c) { c.train(0x0107); }, both(BuildKind::train, "SCV", 0x1F),
         both(BuildKind::train, "SCV", 0x1F)},
        {"Hatch", [](CommandBuilder& c) { c.hatch(37); }, both(BuildKind::train, "Zergling", 0x23),
         both(BuildKind::train, "Zergling", 0x23)},
        {"Morph", [](CommandBuilder& c) { c.morph(103); }, both(BuildKind::morph, "Lurker", 0x35),
         both(BuildKind::morph, "Lurker", 0x35)},
        {"Research", [](CommandBuilder& c) { c.research(5); }, both(BuildKind::research, "Siege Tank", 0x30),
         both(BuildKind::research, "Siege Tank", 0x30)},
        {"Upgrade", [](CommandBuilder& c) { c.upgrade(54); },
         both(BuildKind::upgrade, "Charon Boosters (Goliath Range)", 0x32),
         both(BuildKind::upgrade, "Charon Boosters (Goliath Range)", 0x32)},
        {"MergeArchon", [](CommandBuilder& c) { c.merge_archon(); }, both(BuildKind::merge, "Archon", 0x2A),
         both(BuildKind::merge, "Archon", 0x2A)},
        {"MergeDarkArchon", [](CommandBuilder& c) { c.merge_dark_archon(); },
         both(BuildKind::merge, "Dark Archon", 0x5A), both(BuildKind::merge, "Dark Archon", 0x5A)},
        {"Cancel", [](CommandBuilder& c) { c.cancel(); }, both(BuildKind::cancel, "Cancel", 0x18),
         both(BuildKind::cancel, "Cancel", 0x18)},
        {"CancelHatch", cancel_of(0x19), both(BuildKind::cancel, "Cancel Hatch", 0x19),
         both(BuildKind::cancel, "Cancel Hatch", 0x19)},
        {"CancelTrain", [](CommandBuilder& c) { c.cancel_train(); }, both(BuildKind::cancel, "Cancel Train", 0x20),
         both(BuildKind::cancel, "Cancel Train", 0x20)},
        // Classic files are read without the newer cancels: the command ends its block there.
        {"CancelResearch", cancel_of(0x31), std::nullopt, both(BuildKind::cancel, "Cancel Research", 0x31)},
        {"CancelUpgrade", cancel_of(0x33), std::nullopt, both(BuildKind::cancel, "Cancel Upgrade", 0x33)},
        {"CancelAddon", cancel_of(0x34), std::nullopt, both(BuildKind::cancel, "Cancel Addon", 0x34)},
        {"UnknownUnit", [](CommandBuilder& c) { c.train(231); }, both(BuildKind::train, "Unknown (231)", 0x1F),
         both(BuildKind::train, "Unknown (231)", 0x1F)},
        {"UnknownBuilding", [](CommandBuilder& c) { c.build(30, 0, 0, 4); },
         both(BuildKind::build, "Unknown (4)", 0x0C), both(BuildKind::build, "Unknown (4)", 0x0C)},
        {"UnknownTechnology", [](CommandBuilder& c) { c.research(200); },
         both(BuildKind::research, "Unknown (200)", 0x30), both(BuildKind::research, "Unknown (200)", 0x30)},
        {"UnknownUpgrade", [](CommandBuilder& c) { c.upgrade(18); }, both(BuildKind::upgrade, "Unknown (18)", 0x32),
         both(BuildKind::upgrade, "Unknown (18)", 0x32)},
        // Repetition rather than a decision.
        {"TrainInterceptorOrScarab", [](CommandBuilder& c) { c.command(0x27, {}); }, std::nullopt, std::nullopt},
        {"NoProduction",
         [](CommandBuilder& c) { c.move(50, 50).hotkey_assign(1).stop().hold().lift().minimap_ping(1, 1); },
         std::nullopt, std::nullopt},
    };
}

class ProductionCommands : public testing::TestWithParam<ProductionCase> {};

// Runs each command in both forms and checks the whole item, then checks that the other player's
// item stays with that player.
TEST_P(ProductionCommands, GiveOneItemOfTheirKindAndName)
{
    for (const bool newer : test::command_forms) {
        SCOPED_TRACE(newer ? "1.21 commands" : "classic commands");
        CommandBuilder commands = test::in_form(newer);
        // The selection comes first because a Train with nothing selected gets a reason, while the
        // item here is expected to have none.
        commands.at(2900).select({5}).at(3000);
        GetParam().add(commands);
        // The other player's production is not this one's.
        commands.at(3100).player(1).select({9}).train(0);
        const Replay replay = test::analysed_replay(commands);

        const std::vector<BuildItem> items = build_order(replay, 0);
        const std::optional<Expected>& expected = newer ? GetParam().newer : GetParam().classic;
        if (!expected) {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(items.empty()) << items.front().what;
            // Goes on to the 1.21 form rather than returning: CancelResearch, for one, has no item
            // in the classic form but has one in the newer.
            continue;
        }
        // Must be an ASSERT, since the lines below read items[0]. A failure here also ends the
        // test before the next form is tried.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].frame, 3000u);
        // 3000 frames of 42 ms are 126 seconds, which is 2 minutes and 6 seconds.
        EXPECT_EQ(items[0].time, "00:02:06");
        // Kinds are compared by name so that a failure shows names.
        EXPECT_EQ(build_kind_name(items[0].kind), build_kind_name(expected->kind));
        EXPECT_EQ(items[0].what, expected->what);
        EXPECT_EQ(items[0].opcode, expected->opcode);
        EXPECT_EQ(items[0].reason, 0);
        ASSERT_EQ(build_order(replay, 1).size(), 1u);
        EXPECT_EQ(build_order(replay, 1)[0].what, "Marine");
    }
}

INSTANTIATE_TEST_SUITE_P(BuildOrder, ProductionCommands, testing::ValuesIn(production_cases()), test::CaseName{});

// Here `add` writes the whole stream, selections and frames included, because the verdict depends
// on what came before the command.
struct VerdictCase {
    const char* what;
    std::function<void(CommandBuilder&)> add;
    // One entry for each item, so the list also fixes how many items there must be; 0 means the
    // action was given no reason.
    std::vector<std::uint8_t> reasons;  // of the items, in order
};

// The verdicts come from the classification: a Train that the building's full queue cannot take,
// a Train without a selected building, a repeated Research.
std::vector<VerdictCase> verdict_cases()
{
    // In the last case the second Research gets 5 although 6000 frames lie between it and the
    // first. The third gets 0, because the Upgrade before it breaks the repetition.
    return {
        {"SixthTrainInAFullQueue",
         [](CommandBuilder& c) {
             // The Trains fall on frames 3000, 3020 and so on up to 3100. The first five fill the
             // queue, so only the sixth gets reason 1.
             c.at(2900).select({5});
             for (std::uint32_t i = 0; i < 6; ++i)
                 c.at(3000 + 20 * i).train(0);
         },
         {0, 0, 0, 0, 0, 1}},
        {"TheQueueEmptiesAgain",
         [](CommandBuilder& c) {
             c.at(2900).select({5});
             for (std::uint32_t i = 0; i < 5; ++i)
                 c.at(3000 + 20 * i).train(0);
             // Frame 3477 is 477 frames after the first Train. By then the queue has room again,
             // so the same sixth Train gets no reason.
             c.at(3000 + 476 + 1).train(0);
         },
         {0, 0, 0, 0, 0, 0}},
        {"TrainWithNothingSelected", [](CommandBuilder& c) { c.at(3000).train(0).at(3100).select({5}).train(0); },
         {1, 0}},
        {"RepeatedResearch",
         [](CommandBuilder& c) { c.at(3000).select({5}).research(0).at(9000).research(0).upgrade(1).research(0); },
         {0, 5, 0, 0}},
    };
}

class BuildVerdicts : public testing::TestWithParam<VerdictCase> {};

// Items with a reason stay in the build order and carry it along. Comparing whole lists therefore
// also catches an item that was dropped or added.
TEST_P(BuildVerdicts, AreTheActionsReasons)
{
    for (const bool newer : test::command_forms) {
        SCOPED_TRACE(newer ? "1.21 commands" : "classic commands");
        CommandBuilder commands = test::in_form(newer);
        GetParam().add(commands);
        const Replay replay = test::analysed_replay(commands);
        std::vector<std::uint8_t> reasons;
        for (const BuildItem& item : build_order(replay, 0))
            reasons.push_back(item.reason);
        EXPECT_EQ(reasons, GetParam().reasons);
    }
}

INSTANTIATE_TEST_SUITE_P(BuildOrder, BuildVerdicts, testing::ValuesIn(verdict_cases()), test::CaseName{});

// What one group must show for player 0. `first_frame` is the group's earliest counted command of
// any sort and is empty for an unused group; an ineffective select is also counted in `select`.
struct GroupExpected {
    std::uint8_t group;
    std::uint32_t assign, add, select;
    std::optional<std::uint32_t> first_frame;
    std::uint32_t ineffective_select;
};

// Group 1 assigned and selected twice, the second select repeating the selection the player's last
// order already had; group 0 assigned and selected; group 9 added to and selected; commands with a
// number of 10 or more, or an action byte the game does not name, count nowhere. Every order goes
// to its own far place, so that no other reason interferes.
TEST(HotkeyUsage, CountsEachGroupsAssignsAddsSelectsAndFirstUse)
{
    for (const bool newer : test::command_forms) {
        SCOPED_TRACE(newer ? "1.21 commands" : "classic commands");
        CommandBuilder c = test::in_form(newer);
        c.at(1000).select({1}).at(1010).hotkey_assign(1).at(1020).move(100, 100);
        // Unit 2 is selected and given an order first, so that the select of group 1 at 1030
        // really changes the selection.
        c.at(1025).select({2}).at(1027).move(300, 300).at(1030).hotkey_select(1).at(1040).move(500, 500);
        // Nothing else was selected since 1030, so this select brings back what the move at 1040
        // already had. It is the one ineffective select expected.
        c.at(1050).hotkey_select(1).at(1060).move(700, 700);
        // Group 9 is never assigned, only added to, so its first use must be the add at 1120.
        c.at(1100).select({3}).at(1110).hotkey_assign(0).at(1120).hotkey_add(9);
        c.at(1122).select({4}).at(1124).move(900, 900).at(1130).hotkey_select(9).at(1140).move(1100, 1100);
        c.at(1145).select({5}).at(1147).move(1300, 1300).at(1150).hotkey_select(0).at(1160).move(1500, 1500);
        // The first command has the number 12, the second the unnamed action 5 on group 2. Group 2
        // is otherwise unused by this player, so counting the second would show in its row.
        c.at(1170).hotkey(1, 12).at(1180).hotkey(5, 2).at(1190).move(1700, 1700);
        // The other player uses group 2 as well, which must leave player 0's row for it empty.
        c.at(1200).player(1).select({8}).hotkey_assign(2).hotkey_select(2);
        const Replay replay = test::analysed_replay(c);

        // The columns are group, assigns, adds, selects, first frame and ineffective selects.
        // Group 1 reads as one assign, no add, two selects, first used at 1010, one select
        // ineffective.
        const std::vector<GroupExpected> expected = {
            {0, 1, 0, 1, 1110, 0}, {1, 1, 0, 2, 1010, 1}, {2, 0, 0, 0, std::nullopt, 0}, {3, 0, 0, 0, std::nullopt, 0},
            {4, 0, 0, 0, std::nullopt, 0}, {5, 0, 0, 0, std::nullopt, 0}, {6, 0, 0, 0, std::nullopt, 0},
            {7, 0, 0, 0, std::nullopt, 0}, {8, 0, 0, 0, std::nullopt, 0}, {9, 0, 1, 1, 1120, 0},
        };
        const HotkeyUsage usage = hotkey_usage(replay, 0);
        for (const GroupExpected& group : expected) {
            SCOPED_TRACE(testing::Message() << "group " << int{group.group});
            // The usage is indexed by group number, with 0 first, and not in keyboard order.
            const HotkeyGroupUsage& found = usage[group.group];
            EXPECT_EQ(found.group, group.group);
            EXPECT_EQ(found.assign, group.assign);
            EXPECT_EQ(found.add, group.add);
            EXPECT_EQ(found.select, group.select);
            EXPECT_EQ(found.first_frame, group.first_frame);
            EXPECT_EQ(found.ineffective_select, group.ineffective_select);
        }
        // The same two groups seen from player 1: group 2 starts at 1200, and group 1, which only
        // player 0 used, has no first frame.
        EXPECT_EQ(hotkey_usage(replay, 1)[2].first_frame, std::optional<std::uint32_t>(1200));
        EXPECT_EQ(hotkey_usage(replay, 1)[1].first_frame, std::nullopt);
    }
}

// Pins the order of the keys, which differs from the numeric order of the usage table only in
// where 0 stands.
TEST(HotkeyUsage, TheKeyboardPutsZeroAfterNine)
{
    EXPECT_EQ(keyboard_order, (std::array<std::uint8_t, hotkey_count>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

}  // namespace
}  // namespace vantora
