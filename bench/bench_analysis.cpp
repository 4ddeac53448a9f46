// The analysis of a replay (classification, local rates, summary), per replay of the classic corpus
// held in memory; compare its per_replay figure with BM_ReplayLoad's of the same run. The analysis
// should cost no more than the load.

#include <benchmark/benchmark.h>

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
        for (vantora::Replay& replay : replays) {
            replay.analyse_actions();
            replay.compute_local_rates(60);
            const vantora::GameSummary summary = replay.summarize();
            benchmark::DoNotOptimize(summary);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * replays.size()));
    state.counters["per_replay"] = benchmark::Counter(static_cast<double>(replays.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_AnalysisPerReplay)->Unit(benchmark::kMillisecond);
