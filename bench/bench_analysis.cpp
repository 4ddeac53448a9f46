// The analysis of a replay (classification, local rates, summary), per replay of the classic corpus
// held in memory; compare its per_replay figure with BM_ReplayLoad's of the same run. The analysis
// should cost no more than the load.
//
// BM_AnalysisAgainstLoad and its newer twin time both on the same replays in one loop, each
// replay loaded and then analysed as the program does it, and give the ratio of the two sums
// (analysis_per_load): a busy machine slows both alike, so the ratio holds where the times do not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "analysis/game_summary.h"
#include "bench/corpus.h"
#include "replay/replay.h"

namespace {

using vantora::bench::legacy_files;
using vantora::bench::MemoryBuffer;

void analyse(vantora::Replay& replay)
{
    replay.analyse_actions();
    replay.compute_local_rates(60);
    const vantora::GameSummary summary = replay.summarize();
    benchmark::DoNotOptimize(summary);
}

void BM_AnalysisPerReplay(benchmark::State& state)
{
    const auto& files = legacy_files();
    if (files.empty()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    std::vector<vantora::Replay> replays(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        MemoryBuffer buffer(files[i]);
        std::istream stream(&buffer);
        try {
            replays[i].load(stream);
        } catch (const vantora::Replay::E&) {
            state.SkipWithError("a classic replay did not load");
            return;
        }
    }
    for (auto _ : state) {
        for (vantora::Replay& replay : replays)
            analyse(replay);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * replays.size()));
    state.counters["per_replay"] = benchmark::Counter(static_cast<double>(replays.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalysisPerReplay)->Unit(benchmark::kMillisecond);

void analysis_against_load(benchmark::State& state, const std::vector<std::string>& files)
{
    if (files.empty()) {
        state.SkipWithError("no replays in the corpus folder");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration loading{};
    Clock::duration analysing{};
    std::int64_t replays = 0;
    vantora::Replay replay;  // one object reloaded, as the main window keeps one
    for (auto _ : state) {
        for (const std::string& file : files) {
            MemoryBuffer buffer(file);
            std::istream stream(&buffer);
            const Clock::time_point start = Clock::now();
            try {
                replay.load(stream);
            } catch (const vantora::Replay::E&) {
                state.SkipWithError("a replay did not load");
                return;
            }
            const Clock::time_point loaded = Clock::now();
            analyse(replay);
            const Clock::time_point analysed = Clock::now();
            loading += loaded - start;
            analysing += analysed - loaded;
            ++replays;
        }
    }
    const auto microseconds = [replays](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(replays);
    };
    state.SetItemsProcessed(replays);
    state.counters["load_us"] = microseconds(loading);
    state.counters["analysis_us"] = microseconds(analysing);
    state.counters["analysis_per_load"] =
        std::chrono::duration<double>(analysing).count() / std::chrono::duration<double>(loading).count();
}

void BM_AnalysisAgainstLoad(benchmark::State& state)
{
    analysis_against_load(state, legacy_files());
}
BENCHMARK(BM_AnalysisAgainstLoad)->Unit(benchmark::kMillisecond);

void BM_AnalysisAgainstLoadNewer(benchmark::State& state)
{
    analysis_against_load(state, vantora::bench::modern_files());
}
BENCHMARK(BM_AnalysisAgainstLoadNewer)->Unit(benchmark::kMillisecond);

}  // namespace
