// The ordered parallel map that the subcommands read their files with.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/map_in_order.h"

namespace vantora::cli {
namespace {

TEST(MapInOrder, TakesEveryResultInOrderOnTheCallingThread)
{
    for (const std::size_t count : {0u, 1u, 2u, 7u, 300u}) {
        for (const unsigned jobs : {1u, 2u, 3u, 8u, 500u}) {
            SCOPED_TRACE(std::to_string(count) + " items on " + std::to_string(jobs) + " jobs");
            const std::thread::id caller = std::this_thread::get_id();
            std::vector<std::size_t> order;
            std::vector<std::string> results;
            bool all_on_caller = true;
            map_in_order(
                count, jobs, [](std::size_t i) { return std::to_string(i * i); },
                [&](std::size_t i, std::string result) {
                    all_on_caller = all_on_caller && std::this_thread::get_id() == caller;
                    order.push_back(i);
                    results.push_back(std::move(result));
                });
            ASSERT_EQ(order.size(), count);
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(order[i], i);
                EXPECT_EQ(results[i], std::to_string(i * i));
            }
            EXPECT_TRUE(all_on_caller);
        }
    }
}

TEST(MapInOrder, WorkersStayWithinTheWindowOfASlowTake)
{
    struct Case {
        unsigned jobs;
        OrderedWindow window;
        std::size_t weight;     // of every result
        std::size_t most;       // items started past the one being taken, at most
        std::size_t more_than;  // and at some time more than this many
    };
    const std::vector<Case> cases = {
        // Wide enough that one long item does not hold the others back.
        {2, {}, 0, 8 * 2 + 1, 2 * 2 + 1},
        {4, {}, 0, 8 * 4 + 1, 2 * 4 + 1},
        {3, {2, std::size_t{1} << 20}, 0, 2 * 3 + 1, 1},
        // Large results: the bytes waiting for take bound them first, beside the items in the workers.
        {4, {8, 300}, 100, 1 + 3 + 4, 1},
        {2, {8, 100}, 100, 1 + 1 + 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.jobs) + " jobs, " + std::to_string(c.window.bytes) + " bytes");
        std::atomic<std::size_t> started = 0;
        std::size_t most_ahead = 0;
        map_in_order(
            200, c.jobs, c.window, [&](std::size_t i) { return ++started, i; },
            [&](std::size_t i, std::size_t) {
                // A slow reader of the results gives the workers every chance to run ahead.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                most_ahead = std::max(most_ahead, started.load() - i);
            },
            [&](std::size_t) { return c.weight; });
        EXPECT_EQ(started.load(), 200u);
        EXPECT_LE(most_ahead, c.most);
        EXPECT_GT(most_ahead, c.more_than) << "the workers never ran that far ahead";
    }
}

TEST(MapInOrder, AFailureOfWorkComesOutInItsTurn)
{
    for (const unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(jobs);
        std::vector<std::size_t> taken;
        EXPECT_THROW(map_in_order(
                         1000, jobs,
                         [](std::size_t i) {
                             if (i == 5)
                                 throw std::runtime_error("item 5");
                             return i;
                         },
                         [&](std::size_t i, std::size_t) { taken.push_back(i); }),
                     std::runtime_error);
        EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    }
}

TEST(MapInOrder, AFailureOfTakeStopsTheWorkers)
{
    std::atomic<std::size_t> started = 0;
    EXPECT_THROW(map_in_order(
                     100000, 4, [&](std::size_t i) { return ++started, i; },
                     [](std::size_t i, std::size_t) {
                         if (i == 3)
                             throw std::runtime_error("take 3");
                     }),
                 std::runtime_error);
    EXPECT_LT(started.load(), 100u);
}

}  // namespace
}  // namespace vantora::cli
