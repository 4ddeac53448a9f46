// A Refresh of the classic replays against the loads it is made of, and the same Refresh with the
// replays read on several threads. Wall-clock times, since the threaded scan waits for others.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "store/list_replay_files.h"
#include "store/replay_catalog.h"
#include "replay/replay.h"

namespace {

namespace fs = std::filesystem;

const std::string classic_folder = (fs::path(VANTORA_REPLAYS_DIR) / "legacy").string();

const std::vector<std::string>& classic_files()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        vantora::list_replay_files(classic_folder, true, out);
        return out;
    }();
    return files;
}

// The sum of the loads a Refresh makes: every replay opened and loaded completely, one by one.
void BM_LoadEachClassicReplay(benchmark::State& state)
{
    const std::vector<std::string>& files = classic_files();
    if (files.empty()) {
        state.SkipWithError("no classic replays");
        return;
    }
    for (auto _ : state) {
        for (const std::string& path : files) {
            std::ifstream in(path, std::ios::binary);
            vantora::Replay replay;
            try {
                replay.load(in);
            } catch (const vantora::Replay::E&) {
                state.SkipWithError("a classic replay failed to load");
                return;
            }
            benchmark::DoNotOptimize(replay.actions.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files.size()));
}

// Refresh of the classic folder on state.range(0) threads.
void BM_CatalogRefresh(benchmark::State& state)
{
    if (classic_files().empty()) {
        state.SkipWithError("no classic replays");
        return;
    }
    const fs::path data_file = fs::temp_directory_path() / ("vantora-bench-" + std::to_string(::getpid()) + ".dat");
    {
        vantora::ReplayCatalog catalog(data_file);
        vantora::ScanCounts counts;
        for (auto _ : state) {
            catalog.scan(counts, classic_folder, true, false, nullptr, nullptr, static_cast<unsigned>(state.range(0)));
            benchmark::DoNotOptimize(catalog.size());
        }
        if (counts.appended != classic_files().size())
            state.SkipWithError("the refresh did not catalogue every classic replay");
    }
    fs::remove(data_file);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * classic_files().size()));
}

}  // namespace

BENCHMARK(BM_LoadEachClassicReplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatalogRefresh)->ArgName("jobs")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
