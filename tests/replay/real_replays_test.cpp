#include <gtest/gtest.h>

#include <thread>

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
            ASSERT_EQ(action.params.data() + action.params.size(),
                      replay.command_data.data() + replay.command_data.size());
        }
        EXPECT_FALSE(strip_codes(replay.header.map_name()).empty());
    }
}

TEST(RealReplays, EveryModernReplayIsCorrupted)
{
    const std::vector<std::filesystem::path> files = real_replays("modern");
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/modern";
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        Replay replay;
        EXPECT_EQ(load_result(replay, read_file(file)), "Corrupted file");
        EXPECT_FALSE(replay.loaded);
    }
}

// The catalogue scan reads replays on several threads at once; each load has its own buffers, so
// replays loaded side by side are the same as replays loaded one after another.
TEST(RealReplays, LoadsOnTwoThreadsAtOnceGiveTheSameReplays)
{
    const std::vector<std::filesystem::path> files = real_replays("legacy");
    if (files.empty())
        GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/legacy";
    std::vector<std::string> bytes;
    for (const auto& file : files)
        bytes.push_back(read_file(file));

    auto load_all = [&](std::vector<std::string>& command_sections) {
        Replay replay;
        for (const std::string& file : bytes) {
            const std::string result = load_result(replay, file);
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
    other.join();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_TRUE(first[i] == alone[i]);
        EXPECT_TRUE(second[i] == alone[i]);
    }
}

}  // namespace
}  // namespace vantora::test
