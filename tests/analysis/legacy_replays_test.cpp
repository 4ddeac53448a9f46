/*
 * Runs the whole analysis over real replay files from the legacy folder, checking rules that must
 * hold whatever the game rather than fixed numbers. The fixture lists the files once per test
 * object, and its loop loads a fresh replay, classifies it and passes it to the test's lambda. One
 * test then adds local rates and a summary and checks how they relate; the other compares the
 * classification with a plain sweep to a fixed point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "analysis/game_summary.h"
#include "replay/replay.h"
#include "tests/analysis/analysis_fixture.h"

namespace vantora {
namespace {

std::vector<std::filesystem::path> legacy_replays()
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
    // With an error code, a folder that cannot be opened yields an empty range instead of an
    // exception, so the tests skip rather than fail.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".rep")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes failures appear in the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Every test runs over the classic corpus, and is skipped without it.
class LegacyReplays : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (files_.empty())
            GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/legacy";
    }

    // Loads each replay, classifies its actions and hands it to `check`.
    void for_each_classified_replay(const std::function<void(Replay&)>& check) const
    {
        for (const auto& file : files_) {
            SCOPED_TRACE(file.filename().string());
            std::ifstream stream(file, std::ios::binary);
            Replay replay;
            // A failed load returns from this function, so the remaining files go unchecked. An
            // ASSERT inside `check` leaves only the lambda, and the loop goes on with the next
            // replay.
            ASSERT_NO_THROW(replay.load(stream));
            replay.analyse_actions();
            check(replay);
        }
    }

private:
    const std::vector<std::filesystem::path> files_ = legacy_replays();
};

TEST_F(LegacyReplays, AnalysisHoldsItsInvariantsOnRealGames)
{
    for_each_classified_replay([](Replay& replay) {
        // Effective rates depend on the reasons, so this has to follow the classification done by
        // the loop.
        replay.compute_local_rates(60);
        const GameSummary summary = replay.summarize();

        for (int slot = 0; slot < 8; ++slot) {
            SCOPED_TRACE(slot);
            std::set<std::uint32_t> orders;
            std::uint32_t invalid = 0;
            for (const Action* action : replay.player_actions(slot)) {
                EXPECT_GE(action->group, 0);
                // An action counts itself once looking back and once looking ahead, which makes 2
                // the smallest rate at a 60 s window.
                EXPECT_GE(action->local_apm, 2u);
                EXPECT_LE(action->local_eapm, action->local_apm);
                EXPECT_LE(action->reason, 7);
                EXPECT_EQ(action->reason != 0, action->reason_order != 0);
                if (action->reason != 0) {
                    ++invalid;
                    orders.insert(action->reason_order);
                }
            }
            // Reasons were numbered 1..k, each once.
            EXPECT_EQ(orders.size(), invalid);
            // Distinct numbers with smallest 1 and largest k, where k is also their count, can
            // only be 1..k. With three invalid actions, {1, 2, 4} fails on its largest.
            if (!orders.empty()) {
                EXPECT_EQ(*orders.begin(), 1u);
                EXPECT_EQ(*orders.rbegin(), invalid);
            }

            const PlayerSummary& player = summary.players[static_cast<std::size_t>(slot)];
            EXPECT_LE(player.eapm, player.apm);
            EXPECT_LE(redundancy(player), 100u);
            EXPECT_LE(player.effective_actions, player.counted_actions);
            EXPECT_LE(player.counted_actions, player.total_actions);
        }
    });
}

// The classification skips passes that cannot find anything new; every reason and its order must be
// what whole sweeps of all five passes, repeated until one finds nothing, give.
TEST_F(LegacyReplays, ClassificationEqualsWholeSweepsUntilNothingChanges)
{
    for_each_classified_replay([](Replay& replay) {
        const test::Classified analysed = test::classified(replay);
        const test::Classified swept = test::classified_by_whole_sweeps(replay);
        // The loop indexes both lists by the first one's size, so unequal sizes must stop here.
        ASSERT_EQ(analysed.size(), swept.size());
        // Counting the differences gives one failure per replay instead of one per action.
        std::size_t differing = 0;
        for (std::size_t i = 0; i < analysed.size(); ++i)
            differing += analysed[i] != swept[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u);
    });
}

}  // namespace
}  // namespace vantora
