// The analysis of a replay (classification, local rates, summary) against its load, per replay of
// the classic corpus held in memory. The analysis should cost no more than the load.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/game_summary.h"
#include "replay/replay.h"

namespace {

// The file bytes of every classic replay, read once.
const std::vector<std::string>& corpus_files()
{
    static const auto files = [] {
        std::vector<std::filesystem::path> paths;
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() == ".rep")
                paths.push_back(entry.path());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> contents;
        for (const auto& path : paths) {
            std::ifstream stream(path, std::ios::binary);
            contents.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        }
        return contents;
    }();
    return files;
}

void load(vantora::Replay& replay, const std::string& bytes)
{
    std::istringstream stream(bytes, std::ios::binary);
    replay.load(stream);
}

// Seconds per replay, from the number of replays one iteration handles.
void count_replays(benchmark::State& state, std::size_t replays)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * replays));
    state.counters["per_replay"] = benchmark::Counter(static_cast<double>(replays),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_ReplayLoadPerReplay(benchmark::State& state)
{
    const auto& files = corpus_files();
    if (files.empty()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    vantora::Replay replay;
    for (auto _ : state) {
        for (const std::string& bytes : files) {
            load(replay, bytes);
            benchmark::DoNotOptimize(replay.actions.data());
        }
    }
    count_replays(state, files.size());
}

void BM_AnalysisPerReplay(benchmark::State& state)
{
    const auto& files = corpus_files();
    if (files.empty()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    std::vector<std::unique_ptr<vantora::Replay>> replays;
    for (const std::string& bytes : files) {
        replays.push_back(std::make_unique<vantora::Replay>());
        load(*replays.back(), bytes);
    }
    for (auto _ : state) {
        for (auto& replay : replays) {
            replay->analyse_actions();
            replay->compute_local_rates(60);
            const vantora::GameSummary summary = replay->summarize();
            benchmark::DoNotOptimize(summary);
        }
    }
    count_replays(state, replays.size());
}

}  // namespace

BENCHMARK(BM_ReplayLoadPerReplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalysisPerReplay)->Unit(benchmark::kMillisecond);
