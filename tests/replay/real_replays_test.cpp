/*
 * Loads each replay found in two folders on disk and checks properties that should hold for any
 * real game rather than exact contents. real_replays lists the files in sorted order and gives an
 * empty list when the folder is absent, in which case a test skips instead of failing. The first
 * three tests look at what a load leaves in the Replay; the last compares loads on two threads
 * with loads done alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "replay/utf8_text.h"
#include "tests/replay/replay_fixtures.h"

namespace vantora::test {
namespace {

TEST(RealReplays, EveryLegacyReplayLoads)
{
    const std::vector<std::filesystem::path> files = real_replays("legacy");
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/legacy";
    Replay replay;  // one object for all, as the main window keeps one
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream stream(file, std::ios::binary);
        ASSERT_NO_THROW(replay.load(stream));
        EXPECT_TRUE(replay.loaded);
        EXPECT_FALSE(replay.players().empty());
        ASSERT_FALSE(replay.actions.empty());
        EXPECT_EQ(replay.command_data.size(), replay.command_size());
        for (const Action& action : replay.actions) {
            ASSERT_LT(action.player_id, 8);
            ASSERT_LE(action.param_length, action.params.size());
            // params reaches from the action's parameters to the end of all the commands, and
            // param_length tells how much of it belongs to the action. It points into
            // command_data, so an action is of use only while that data stays in place.
            ASSERT_EQ(action.params.data() + action.params.size(),
                      replay.command_data.data() + replay.command_data.size());
        }
        EXPECT_FALSE(strip_codes(replay.header.map_name()).empty());
        EXPECT_TRUE(replay.checksums_match) << "the game writes every section's checksum";
    }
}

// Every newer replay loads: its actions each belong to a slot, frames never go back, every player
// has a name and the chat lines come from listed players.
TEST(RealReplays, EveryModernReplayLoads)
{
    const std::vector<std::filesystem::path> files = real_replays("modern");
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/modern";
    Replay replay;
    std::size_t chat_lines = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_EQ(load_result(replay, read_file(file)), "");
        EXPECT_TRUE(replay.loaded);
        EXPECT_NE(replay.format, ReplayFormat::classic);
        EXPECT_EQ(replay.game_version(), 112);
        ASSERT_TRUE(replay.section_names.has_value());
        const std::vector<int> players = replay.players();
        EXPECT_FALSE(players.empty());
        for (const int slot : players)
            EXPECT_FALSE(replay.player_name(slot).empty()) << slot;
        ASSERT_FALSE(replay.actions.empty());
        std::uint32_t frame = 0;
        for (const Action& action : replay.actions) {
            ASSERT_NE(action.slot, 255) << "frame " << action.frame;
            // Equal frames are allowed, as the commands of one block share theirs.
            ASSERT_GE(action.frame, frame);
            frame = action.frame;
            ASSERT_LE(action.param_length, action.params.size());
        }
        // Chat is a list of its own, so its order is checked from 0 again.
        frame = 0;
        for (const ChatMessage& line : replay.chat) {
            EXPECT_GE(line.frame, frame);
            frame = line.frame;
            EXPECT_LT(line.sender_slot, 8);
        }
        chat_lines += replay.chat.size();
    }
    // Just a report: a folder without a single chat line passes too.
    std::printf("%zu chat lines in %zu files\n", chat_lines, files.size());
}

// The names section repeats the header's name of each occupied slot, with room for longer ones.
TEST(RealReplays, ModernNamesAgreeWithTheHeader)
{
    const std::vector<std::filesystem::path> files = real_replays("modern");
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/modern";
    Replay replay;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_EQ(load_result(replay, read_file(file)), "");
        // Where the names section was read, this compares two parts of the file. A name too long
        // for the header's field would be cut there and differ.
        for (const int slot : replay.players())
            EXPECT_EQ(replay.player_name(slot), clean_utf8(replay.header.slot(slot).name)) << slot;
    }
}

// The catalogue scan reads replays on several threads at once; each load has its own buffers, so
// replays loaded side by side are the same as replays loaded one after another.
TEST(RealReplays, LoadsOnTwoThreadsAtOnceGiveTheSameReplays)
{
    const std::vector<std::filesystem::path> files = real_replays("legacy");
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/legacy";
    // Filled before the second thread starts; from then on both threads only read these strings.
    std::vector<std::string> bytes;
    for (const auto& file : files)
        bytes.push_back(read_file(file));

    auto load_all = [&](std::vector<std::string>& command_sections) {
        Replay replay;
        for (const std::string& file : bytes) {
            const std::string result = load_result(replay, file);
            // A failed load leaves its message here, so there is one entry per file and an index
            // means the same file in all three lists.
            command_sections.push_back(
                result.empty() ? std::string(replay.command_data.span().begin(), replay.command_data.span().end())
                               : result);
        }
    };
    std::vector<std::string> alone;
    load_all(alone);
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::thread other([&] { load_all(second); });
    load_all(first);
    // second may be read only after the join, and destroying a thread that is still joinable would
    // end the program.
    other.join();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        // Testing the comparison as a bool keeps a mismatch from printing whole binary sections;
        // the trace names the file.
        EXPECT_TRUE(first[i] == alone[i]);
        EXPECT_TRUE(second[i] == alone[i]);
    }
}

}  // namespace
}  // namespace vantora::test
