/*
 * Checks how the commands of a replay become the rows of the build order, hotkey and chat lists.
 * Scripted commands go through the analysis, build_order picks out one player's production items,
 * and BuildRows filters them and turns them into cells. The hotkey and chat tables are compared
 * whole with literal rows. The last test reads replay files from disk instead and holds
 * build_order against the action list of the same replay, so that the two cannot drift apart.
 */
#include "views/build_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replay/game_time.h"
#include "replay/replay.h"
#include "tests/analysis/analysis_fixture.h"

namespace vantora {
namespace {

using test::CommandBuilder;

std::vector<std::uint32_t> shown_frames(const BuildRows& rows)
{
    std::vector<std::uint32_t> frames;
    for (std::size_t row = 0; row < rows.size(); ++row)
        frames.push_back(rows.item(row).frame);
    return frames;
}

// Trains on both sides of each limit: 7140 frames are the first to show 00:05:00, 14280 the first
// of 00:10:00, and 21420 frames still read 00:14:59 (the conversion falls just below 900 seconds).
// The Train at frame 100 has no building selected, so the analysis finds it ineffective.
TEST(BuildModel, TheTimeLimitCutsAtTheFirstFrameThatShowsIt)
{
    CommandBuilder commands;
    // The select at frame 200 precedes the other Trains, so only the one at 100 lacks a building.
    // The select is no item itself, which leaves 1 + 6 = 7.
    commands.at(100).train(0).at(200).select({5});
    for (const std::uint32_t frame : {7139u, 7140u, 14279u, 14280u, 21420u, 21421u})
        commands.at(frame).train(0);
    const Replay replay = test::analysed_replay(commands);
    const std::vector<BuildItem> items = build_order(replay, 0);
    ASSERT_EQ(items.size(), 7u);
    // The cases that hide ineffective items only prove something if frame 100 carries a verdict
    // other than 0.
    ASSERT_NE(items[0].reason, 0);

    struct Case {
        bool hide_ineffective;
        std::size_t limit;  // index into time_limits
        std::vector<std::uint32_t> frames;
    };
    const std::vector<Case> cases = {
        {true, 0, {7139}},
        {true, 1, {7139, 7140, 14279}},
        {true, 2, {7139, 7140, 14279, 14280, 21420}},
        {true, 3, {7139, 7140, 14279, 14280, 21420, 21421}},
        {false, 0, {100, 7139}},
        {false, 3, {100, 7139, 7140, 14279, 14280, 21420, 21421}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << time_limits[c.limit].text << (c.hide_ineffective ? ", hidden" : ""));
        BuildRows rows;
        rows.show(items, BuildFilter{c.hide_ineffective, time_limits[c.limit].seconds});
        EXPECT_EQ(shown_frames(rows), c.frames);
        for (std::size_t row = 0; row < rows.size(); ++row)
            EXPECT_EQ(rows.colour(row), rows.item(row).reason != 0 ? invalidated_colour : effective_colour);
        // The same rows when the filter changes afterwards.
        BuildRows refiltered;
        // The default filter leaves 7139, 7140 and 14279, so the last case must get from three
        // rows back to seven. BuildRows therefore has to filter from the full list, not from the
        // rows on show.
        refiltered.show(items, BuildFilter{});
        refiltered.filter(BuildFilter{c.hide_ineffective, time_limits[c.limit].seconds});
        EXPECT_EQ(shown_frames(refiltered), c.frames);
    }
    EXPECT_EQ(BuildFilter{}.up_to_seconds, std::optional<std::uint32_t>(600));
    EXPECT_TRUE(BuildFilter{}.hide_ineffective);
}

TEST(BuildModel, RowsShowTimeKindWhatAndVerdict)
{
    CommandBuilder commands;
    // The Train has nothing selected and gets an overflow verdict; the second Research repeats the
    // first and counts as a duplicate. Times are cut to whole seconds: 3000 frames are about
    // 126.05 seconds and read 00:02:06.
    commands.at(3000).train(0).at(3100).select({5}).research(3).at(4000).research(3);
    const Replay replay = test::analysed_replay(commands);
    BuildRows rows;
    rows.show(build_order(replay, 0), BuildFilter{false, std::nullopt});
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"00:02:06", "Train", "Marine", "Unit queue overflow"},
        {"00:02:10", "Research", "Spider Mines", "Valid"},
        {"00:02:48", "Research", "Spider Mines", "Duplication"},
    };
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < build_column_count; ++column)
            cells.push_back(rows.text(row, column));
        EXPECT_EQ(cells, expected[row]);
    }
}

TEST(BuildModel, TheHotkeyTableListsEveryGroupInKeyboardOrder)
{
    HotkeyUsage usage{};
    for (std::uint8_t group = 0; group < hotkey_count; ++group)
        usage[group].group = group;
    usage[0] = {0, 3, 1, 7, 2857, 2};
    usage[1] = {1, 1, 0, 12, 24, 5};
    // Frame 23 is less than a second in, so group 9 reads 00:00:00, while unused groups have an
    // empty time; the two must stay apart. The sixth value of an entry has no column in the table.
    usage[9] = {9, 0, 2, 0, 23, 0};
    const TableRows table = hotkey_table(usage);
    const TableRows expected = {
        {"1", "1", "0", "12", "00:00:01"}, {"2", "0", "0", "0", ""}, {"3", "0", "0", "0", ""},
        {"4", "0", "0", "0", ""},          {"5", "0", "0", "0", ""}, {"6", "0", "0", "0", ""},
        {"7", "0", "0", "0", ""},          {"8", "0", "0", "0", ""}, {"9", "0", "2", "0", "00:00:00"},
        {"0", "3", "1", "7", "00:02:00"},
    };
    EXPECT_EQ(table, expected);
}

std::vector<std::uint8_t> chat_line(std::uint8_t sender, std::string_view text)
{
    // One sender byte, then 80 text bytes, zero past the end of the text. The text may hold at
    // most 80 bytes, since std::copy does no bounds check.
    std::vector<std::uint8_t> params(81, 0);
    params[0] = sender;
    std::copy(text.begin(), text.end(), params.begin() + 1);
    return params;
}

TEST(BuildModel, TheChatListShowsEveryLineOrSaysThereIsNone)
{
    CommandBuilder newer = test::in_form(true);
    newer.at(24).command(0x5C, chat_line(1, "gl hf")).at(1429).command(0x5C, chat_line(0, "gg"));
    // Sender 9 gives an empty name, yet the line itself is still listed.
    newer.at(1500).command(0x5C, chat_line(9, "?"));
    const TableRows with_chat = chat_table(test::make_replay(newer));
    const TableRows expected = {
        {"00:00:01", "Player 1", "gl hf"}, {"00:01:00", "Player 0", "gg"}, {"00:01:03", "", "?"}};
    EXPECT_EQ(with_chat, expected);

    CommandBuilder classic;
    // This replay has a command but no chat, and the table answers with one explanatory row
    // instead of none.
    classic.at(24).stop();
    EXPECT_EQ(chat_table(test::make_replay(classic)), (TableRows{{"", "", "No chat in this replay"}}));
}

// The commands that are production decisions, by number, as the Actions list shows them.
constexpr std::array<std::uint8_t, 14> production_opcodes{0x0C, 0x1F, 0x23, 0x35, 0x30, 0x32, 0x2A,
                                                          0x5A, 0x18, 0x19, 0x20, 0x31, 0x33, 0x34};

std::vector<std::filesystem::path> real_replays()
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"legacy", "modern"}) {
        std::error_code error;
        // With the error_code overload a folder that cannot be opened yields an end iterator, so
        // it adds no files instead of throwing.
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(VANTORA_REPLAYS_DIR) / folder, error))
            if (entry.path().extension() == ".rep")
                files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes each run take the files in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// The build order goes its own way from the replay; the Actions list shows the page's copy of the
// analysed actions. Filtered by the production commands, the list must give the same items: frame,
// time, command, verdict, and a wording that names what the item names.
TEST(BuildModel, TheBuildOrderIsTheActionsListsProductionOnRealReplays)
{
    const std::vector<std::filesystem::path> files = real_replays();
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR;
    // Counted over all files and players, so that a run in which both lists are empty everywhere
    // does not pass.
    std::size_t items_seen = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream stream(file, std::ios::binary);
        Replay replay;
        ASSERT_NO_THROW(replay.load(stream));
        replay.analyse_actions();
        ActionCopy copy;
        copy.assign(replay);
        const int version = replay.game_version();
        for (const int slot : replay.players()) {
            SCOPED_TRACE(slot);
            std::vector<const Action*> listed;
            for (const Action* action : copy.player_actions(slot))
                if (std::find(production_opcodes.begin(), production_opcodes.end(), action->opcode) !=
                    production_opcodes.end())
                    listed.push_back(action);
            const std::vector<BuildItem> items = build_order(replay, slot);
            // An ASSERT, because the loop below indexes both lists with the same i.
            ASSERT_EQ(items.size(), listed.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                const BuildItem& item = items[i];
                const Action& action = *listed[i];
                EXPECT_EQ(item.frame, action.frame);
                EXPECT_EQ(item.time, action_cell(action, 0, version));
                EXPECT_EQ(item.opcode, action.opcode);
                // The verdict is column 3 of a build row but column 2 of an action row, which has
                // no separate kind column.
                EXPECT_EQ(build_cell(item, 3), action_cell(action, 2, version));
                const std::string wording = action_cell(action, 1, version);
                std::string what = item.what;
                // The two lists word a landing differently. The 7 characters of " (Land)" are cut,
                // so an item "Barracks (Land)" has to appear in the action as "Land Barracks".
                if (what.ends_with(" (Land)")) {
                    what.resize(what.size() - 7);
                    EXPECT_NE(wording.find("Land " + what), std::string::npos) << wording;
                }
                // The game names the dark merge "Merge Dark Arhon"; the item names the unit it makes.
                if (item.kind != BuildKind::merge) {
                    EXPECT_NE(wording.find(what), std::string::npos) << wording << " / " << item.what;
                }
            }
            items_seen += items.size();
        }
    }
    EXPECT_GT(items_seen, 0u);
}

}  // namespace
}  // namespace vantora
