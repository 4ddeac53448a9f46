#include <gtest/gtest.h>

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
            ASSERT_EQ(action.params.data() + action.params.size(), replay.command_data.data() + replay.command_data.size());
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

}  // namespace
}  // namespace vantora::test
