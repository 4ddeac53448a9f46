// The ordered map that the command-line tool reads its files with, on 15 threads, over items that
// take as long as the corpus's replays take to read and analyse, in the order of the files. The
// items sleep rather than compute, so that the figure is the map's own and not the share of a busy
// machine's cores that it gets. efficiency is the time the items took over threads x wall time;
// compare the widths of the window (items per thread) within one run.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <istream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/game_summary.h"
#include "bench/corpus.h"
#include "cli/map_in_order.h"
#include "replay/replay.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long each replay of the corpus takes to load and analyse, classic ones first.
const std::vector<Clock::duration>& replay_durations()
{
    static const std::vector<Clock::duration> durations = [] {
        std::vector<Clock::duration> result;
        for (const auto* files : {&vantora::bench::legacy_files(), &vantora::bench::modern_files()}) {
            for (const std::string& bytes : *files) {
                const Clock::time_point start = Clock::now();
                vantora::bench::MemoryBuffer buffer(bytes);
                std::istream stream(&buffer);
                vantora::Replay replay;
                try {
                    replay.load(stream);
                    replay.analyse_actions();
                    replay.compute_local_rates(60);
                    const vantora::GameSummary summary = replay.summarize();
                    benchmark::DoNotOptimize(summary);
                } catch (const vantora::Replay::E&) {
                }
                result.push_back(Clock::now() - start);
            }
        }
        return result;
    }();
    return durations;
}

void BM_OrderedMapOfReplays(benchmark::State& state)
{
    const std::vector<Clock::duration>& durations = replay_durations();
    if (durations.empty()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    constexpr unsigned jobs = 15;
    constexpr std::size_t copies = 20;
    const vantora::cli::OrderedWindow window{static_cast<std::size_t>(state.range(0))};
    const std::size_t count = durations.size() * copies;
    std::atomic<Clock::duration::rep> busy = 0;
    Clock::duration wall{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        vantora::cli::map_in_order(
            count, jobs, window,
            [&](std::size_t i) {
                const Clock::time_point begun = Clock::now();
                std::this_thread::sleep_for(durations[i % durations.size()]);
                busy += (Clock::now() - begun).count();
                return i;
            },
            [](std::size_t, std::size_t i) { benchmark::DoNotOptimize(i); }, [](std::size_t) { return std::size_t{0}; });
        wall += Clock::now() - start;
    }
    state.counters["efficiency"] = static_cast<double>(busy.load()) / (jobs * static_cast<double>(wall.count()));
}

}  // namespace

BENCHMARK(BM_OrderedMapOfReplays)
    ->ArgName("items_per_job")
    ->Arg(2)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3);
