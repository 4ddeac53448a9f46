/*
 * Checks the local rates around each action and the averages of a player summary against numbers
 * worked out by hand. Lists of made-up actions become replays, go through compute_local_rates or
 * summarize, and are read back as pairs of all and effective actions per minute. A slower
 * reference with explicit queues recomputes the rates for long random streams, including frames
 * that go back or wrap. Times are in frames, at 23.8 to the second.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "analysis/game_summary.h"
#include "replay/replay.h"

namespace vantora {
namespace {

// The initializer order is slot, frame, reason; a left-out reason is 0, which makes the action
// effective.
struct Act {
    std::uint8_t slot;
    std::uint32_t frame;
    std::uint8_t reason = 0;
};

// The rates read only slot, frame and reason, so the actions are made up directly.
Replay replay_of(const std::vector<Act>& acts)
{
    Replay replay;
    for (const Act& a : acts) {
        Action action;
        action.slot = a.slot;
        action.frame = a.frame;
        action.reason = a.reason;
        replay.actions.push_back(action);
    }
    return replay;
}

using Rates = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Pairs keep the stream order of the actions, so they can be compared index by index with an
// expected list.
Rates rates_of(const Replay& replay)
{
    Rates rates;
    for (const Action& action : replay.actions)
        rates.emplace_back(action.local_apm, action.local_eapm);
    return rates;
}

TEST(LocalRates, CountTheWindowAroundEachActionWithTheActionInBothHalves)
{
    struct Case {
        const char* what;
        std::vector<Act> acts;
        std::uint32_t window;
        Rates expected;
    };
    // Half of a 60 s window is 60 * 23.8 / 2 = 714 frames, edge included. A lone action scores 1
    // looking back plus 1 looking ahead. With an invalid neighbour 714 frames later, the valid
    // action has 1 + 2 = 3 actions and 1 + 1 = 2 effective ones; the invalid one has 3 and 1. At
    // 30 s the half is 357 frames and counts are doubled, so 3 becomes 6.
    const Case cases[] = {
        {"lone effective action", {{0, 5000}}, 60, {{2, 2}}},
        {"lone invalid action", {{0, 5000, 3}}, 60, {{2, 0}}},
        {"714 frames apart see each other", {{0, 1000}, {0, 1714}}, 60, {{3, 3}, {3, 3}}},
        {"715 frames apart do not", {{0, 1000}, {0, 1715}}, 60, {{2, 2}, {2, 2}}},
        {"an invalid neighbour counts only as an action", {{0, 1000}, {0, 1714, 3}}, 60, {{3, 2}, {3, 1}}},
        {"same frame counts once on each side", {{0, 100}, {0, 100}}, 60, {{3, 3}, {3, 3}}},
        {"other players do not count", {{0, 1000}, {1, 1000}}, 60, {{2, 2}, {2, 2}}},
        {"no slot, no rate", {{255, 1000}}, 60, {{0, 0}}},
        {"30 s window scales to a minute", {{0, 5000}}, 30, {{4, 4}}},
        {"30 s window, 357 frames apart", {{0, 1000}, {0, 1357}}, 30, {{6, 6}, {6, 6}}},
        {"30 s window, 358 frames apart", {{0, 1000}, {0, 1358}}, 30, {{4, 4}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Replay replay = replay_of(c.acts);
        replay.compute_local_rates(c.window);
        EXPECT_EQ(rates_of(replay), c.expected);
    }
}

TEST(LocalRates, BusyStretchCountsEveryNeighbourInTheWindow)
{
    // One action every 100 frames: 7 before and 7 after lie within 714, plus the action twice.
    std::vector<Act> acts;
    for (std::uint32_t f = 10000; f <= 20000; f += 100)
        acts.push_back({0, f});
    Replay replay = replay_of(acts);
    replay.compute_local_rates(60);
    // Index 50 is frame 15000 of a list of 101. Its 7 neighbours and itself make 8 on each side,
    // while the first and last action have a full side of 8 and an empty one of 1, giving 9.
    EXPECT_EQ(replay.actions[50].local_apm, 16u);
    EXPECT_EQ(replay.actions.front().local_apm, 9u);
    EXPECT_EQ(replay.actions.back().local_apm, 9u);
}

// The rule read literally: per player, a forward and a backward sweep, each with two first-in
// first-out lists of frames.
Rates rates_by_queues(const std::vector<Act>& acts, std::uint32_t window)
{
    // The cast drops the fraction before halving: 45 s gives 1071 frames and a half of 535, so
    // actions 535 frames apart see each other and 536 apart do not.
    const std::uint32_t half = static_cast<std::uint32_t>(window * 23.8) / 2;
    Rates rates(acts.size(), {0, 0});
    // Slots from 8 up, such as 255, are never swept and keep the zeros the rates start with.
    for (std::uint8_t slot = 0; slot < 8; ++slot) {
        std::vector<std::size_t> mine;
        for (std::size_t i = 0; i < acts.size(); ++i) {
            if (acts[i].slot == slot)
                mine.push_back(i);
        }
        // Adds one direction's counts to the rates, so an effective action enters both sums twice,
        // once per sweep. Only the front of a queue is tested: an entry behind a front that is
        // still near stays, even if it is itself too far away. That matters when frames go back,
        // and the fast computation has to give the same result.
        const auto sweep = [&](auto first, auto last, auto too_far) {
            std::deque<std::uint32_t> all;
            std::deque<std::uint32_t> effective;
            for (auto it = first; it != last; ++it) {
                const Act& a = acts[*it];
                // Trimming comes before the action is added, so the action itself is never dropped
                // and the list holds at least one frame when it is counted.
                while (!all.empty() && too_far(a.frame, all.front()))
                    all.pop_front();
                all.push_back(a.frame);
                // The effective list is trimmed on invalid actions too, because they also get an
                // effective rate from it.
                while (!effective.empty() && too_far(a.frame, effective.front()))
                    effective.pop_front();
                if (a.reason == 0)
                    effective.push_back(a.frame);
                rates[*it].first += static_cast<std::uint32_t>(all.size());
                rates[*it].second += static_cast<std::uint32_t>(effective.size());
            }
        };
        // The subtraction is unsigned. A frame that went back from 5000 to 4000 gives a huge
        // difference and drops the older entry, while a step across the largest frame still gives
        // the small true distance. The backward sweep swaps the operands for the same effect.
        sweep(mine.begin(), mine.end(), [&](std::uint32_t now, std::uint32_t f) { return now - f > half; });
        sweep(mine.rbegin(), mine.rend(), [&](std::uint32_t now, std::uint32_t f) { return f - now > half; });
    }
    for (auto& [apm, eapm] : rates) {
        // Multiplying first keeps the precision: 3 actions in a 45 s window give 180 / 45 = 4,
        // whereas 60 / 45 truncated to 1 would give 3.
        apm = apm * 60 / window;
        eapm = eapm * 60 / window;
    }
    return rates;
}

TEST(LocalRates, AgreeWithTheTwoSweepsOfQueuesWhetherFramesGoBackOrNot)
{
    struct Case {
        const char* what;
        std::uint32_t back_every;  // a frame goes back once in so many actions of a player; 0: never
        std::uint32_t start;
        std::uint32_t window;
        std::uint32_t jump_every = 0;  // a frame leaps far ahead once in so many actions; 0: never
    };
    // Starting 40000 below the largest frame lets the clocks run over it and continue from small
    // numbers, so ordering by plain comparison would go wrong there.
    const Case cases[] = {
        {"frames in order", 0, 0, 60},
        {"frames in order, 45 s window", 0, 0, 45},
        {"frames in order up to the largest frame", 0, 0xFFFFFFFFu - 40000, 60},
        {"frames in order, leaping far ahead", 0, 0, 60, 300},
        {"frames sometimes going back", 50, 0, 60},
        {"frames often going back, 45 s window", 7, 0, 45},
        {"frames going back across the largest frame", 50, 0xFFFFFFFFu - 40000, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fixed seed repeats the same stream, so a failure can be reproduced.
        std::mt19937 random(2024);
        std::vector<Act> acts;
        std::array<std::uint32_t, 3> frames{c.start, c.start, c.start};
        for (int i = 0; i < 6000; ++i) {
            const std::uint8_t slot = random() % 4 == 0 ? 255 : static_cast<std::uint8_t>(random() % 3);
            // Actions of no slot share slot 0's clock. They fall right among that player's actions
            // and would show up in its counts if they were mistaken for them.
            std::uint32_t& frame = frames[slot == 255 ? 0 : slot];
            // Bursts of equal frames and steady play, now and then a pause or a step of half a
            // window (60 s and 45 s), so that actions stand exactly on the edges of each other's
            // windows.
            const std::uint32_t steps[] = {0, 0, 1, 2, 5, 10, 30};
            const std::uint32_t pauses[] = {357, 535, 714, 800};
            frame += random() % 16 == 0 ? pauses[random() % std::size(pauses)] : steps[random() % std::size(steps)];
            if (c.jump_every != 0 && random() % c.jump_every == 0)
                frame += 1000000;
            // Near the start this can step below zero and wrap to a very large frame, which both
            // computations must treat alike.
            if (c.back_every != 0 && random() % c.back_every == 0)
                frame -= random() % 2000;
            acts.push_back({slot, frame, static_cast<std::uint8_t>(random() % 3 == 0 ? 1 + random() % 7 : 0)});
        }
        Replay replay = replay_of(acts);
        replay.compute_local_rates(c.window);
        EXPECT_EQ(rates_of(replay), rates_by_queues(acts, c.window));
    }
}

TEST(LocalRates, WindowOfNothingLeavesTheRates)
{
    Replay replay = replay_of({{0, 1000}, {0, 1100}});
    replay.compute_local_rates(60);
    // Frames 100 apart give non-zero rates, so a reset to zero by the second call would be
    // noticed. The scaling by 60 / window has no value for a window of 0.
    const Rates before = rates_of(replay);
    replay.compute_local_rates(0);
    EXPECT_EQ(rates_of(replay), before);
}

// The exclusion is the first 2856 frames, two minutes. From there to 31416 are 28560 frames, or
// 1200 s, so 1500 actions give 1500 * 60 / 1200 = 75 and the 1200 valid ones give 60. The
// redundancy is then 100 - 60 * 100 / 75 = 20.
TEST(Summary, AveragesRunFromTheExclusionToTheLastAction)
{
    // 10 actions in the first two minutes, then 1500 up to frame 31416 of which 1200 are valid.
    std::vector<Act> acts;
    for (std::uint32_t i = 0; i < 10; ++i)
        acts.push_back({2, 100 + i});
    for (std::uint32_t i = 0; i < 1500; ++i) {
        // Steps of 19 would end at 31338; the last action is put at 31416 so that the span comes
        // out at exactly 20 minutes.
        const std::uint32_t frame = i == 1499 ? 31416 : 2857 + i * 19;
        acts.push_back({2, frame, static_cast<std::uint8_t>(i < 1200 ? 0 : 5)});
    }
    const GameSummary summary = replay_of(acts).summarize();
    const PlayerSummary& p = summary.players[2];
    EXPECT_EQ(p.total_actions, 1510u);
    EXPECT_EQ(p.counted_actions, 1500u);
    EXPECT_EQ(p.effective_actions, 1200u);
    EXPECT_EQ(p.last_action_time, 31416u);
    EXPECT_EQ(p.apm, 75u);
    EXPECT_EQ(p.eapm, 60u);
    EXPECT_EQ(redundancy(p), 20u);
}

TEST(Summary, ExclusionBoundaryAndWholeSeconds)
{
    struct Case {
        const char* what;
        Act act;
        std::uint32_t counted, effective, apm, eapm;
    };
    // Only whole seconds after frame 2856 count. Frame 2879 is 23 frames later, less than the 23.8
    // of one second, so the averages stay 0 although the action is counted. Frame 2880 is 24
    // later, one second, and one action in a second is 60 a minute.
    const Case cases[] = {
        {"at 2856 not counted", {0, 2856}, 0, 0, 0, 0},
        {"at 2857 counted, but no whole second", {0, 2857}, 1, 1, 0, 0},
        {"23 frames after, still no second", {0, 2879}, 1, 1, 0, 0},
        {"24 frames after, one second", {0, 2880}, 1, 1, 60, 60},
        {"one second, invalid", {0, 2880, 2}, 1, 0, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameSummary summary = replay_of({c.act}).summarize();
        const PlayerSummary& p = summary.players[0];
        EXPECT_EQ(p.total_actions, 1u);
        EXPECT_EQ(p.counted_actions, c.counted);
        EXPECT_EQ(p.effective_actions, c.effective);
        EXPECT_EQ(p.apm, c.apm);
        EXPECT_EQ(p.eapm, c.eapm);
    }
}

TEST(Summary, LastActionAndPeaksPerPlayerAndGameWide)
{
    Replay replay = replay_of({{0, 5000}, {0, 4000}, {1, 3000}, {255, 9000}});
    const std::uint32_t apm[] = {10, 30, 20, 50};
    const std::uint32_t eapm[] = {8, 4, 20, 40};
    // The summary takes its peaks from the rates stored in the actions, so they are set by hand.
    // Player 0's two peaks come from different actions, 30 from the second and 8 from the first.
    for (std::size_t i = 0; i < replay.actions.size(); ++i) {
        replay.actions[i].local_apm = apm[i];
        replay.actions[i].local_eapm = eapm[i];
    }
    const GameSummary summary = replay.summarize();
    // The player's last action is the last in the stream, not the latest frame.
    EXPECT_EQ(summary.players[0].last_action_time, 4000u);
    EXPECT_EQ(summary.players[0].peak_local_apm, 30u);
    EXPECT_EQ(summary.players[0].peak_local_eapm, 8u);
    EXPECT_EQ(summary.players[1].peak_local_apm, 20u);
    // Actions of no slot count only game-wide.
    EXPECT_EQ(summary.last_action_time, 9000u);
    EXPECT_EQ(summary.peak_local_apm, 50u);
    EXPECT_EQ(summary.peak_local_eapm, 40u);
    for (int slot = 2; slot < 8; ++slot) {
        const PlayerSummary& empty = summary.players[static_cast<std::size_t>(slot)];
        EXPECT_EQ(empty.total_actions + empty.last_action_time + empty.peak_local_apm + empty.apm, 0u) << slot;
    }
    // Each call starts afresh.
    EXPECT_EQ(replay.summarize().players[0].total_actions, 2u);
}

TEST(Redundancy, IsTheIneffectiveShareInWholePercent)
{
    struct Case {
        std::uint32_t apm, eapm, expected;
    };
    // The effective share is truncated before it is taken from 100: 3 and 2 give 100 - 200 / 3 =
    // 100 - 66 = 34, not 33. No actions at all give 0 rather than a division by zero.
    const Case cases[] = {{0, 0, 0}, {157, 110, 30}, {100, 100, 0}, {100, 0, 100}, {3, 2, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.apm << "/" << c.eapm);
        PlayerSummary player;
        player.apm = c.apm;
        player.eapm = c.eapm;
        EXPECT_EQ(redundancy(player), c.expected);
    }
}

}  // namespace
}  // namespace vantora
