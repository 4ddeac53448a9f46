// Replay::load of every classic and every newer replay, read from memory: time per replay, and file
// bytes read per second (what a catalogue scan of a replay folder spends in the reader).

#include <benchmark/benchmark.h>

#include <istream>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "replay/replay.h"

namespace {

using vantora::bench::MemoryBuffer;

void load_all(benchmark::State& state, const std::vector<std::string>& files)
{
    if (files.empty()) {
        state.SkipWithError("no replays in the corpus folder");
        return;
    }
    vantora::Replay replay;  // one object reloaded, as the main window keeps one
    std::int64_t bytes = 0;
    std::int64_t replays = 0;
    for (auto _ : state) {
        for (const std::string& file : files) {
            MemoryBuffer buffer(file);
            std::istream stream(&buffer);
            try {
                replay.load(stream);
            } catch (const vantora::Replay::E&) {
                state.SkipWithError("a replay did not load");
                return;
            }
            benchmark::DoNotOptimize(replay.actions.data());
            bytes += static_cast<std::int64_t>(file.size());
            ++replays;
        }
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(replays);
    // Seconds per replay: the inverse of replays per second.
    state.counters["per_replay"] =
        benchmark::Counter(static_cast<double>(replays), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_ReplayLoad(benchmark::State& state)
{
    load_all(state, vantora::bench::legacy_files());
}
BENCHMARK(BM_ReplayLoad)->Unit(benchmark::kMillisecond);

void BM_ReplayLoadNewer(benchmark::State& state)
{
    load_all(state, vantora::bench::modern_files());
}
BENCHMARK(BM_ReplayLoadNewer)->Unit(benchmark::kMillisecond);

}  // namespace
