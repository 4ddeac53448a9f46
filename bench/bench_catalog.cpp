// A Refresh of the classic replays against the loads it is made of, and the same Refresh with the
// replays read on several threads; the folder walk of a scan over a large tree, and an Update that
// finds nothing new, which is the walk and the catalogue's own work without a load. Wall-clock
// times, since the threaded scan waits for others.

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

// Runs `scans` on a catalogue whose data file is the run's own and is removed afterwards, and
// counts the classic replays as the items processed; skips without the classic replays.
template <typename Scans>
void scan_classic_folder(benchmark::State& state, Scans scans)
{
    if (classic_files().empty()) {
        state.SkipWithError("no classic replays");
        return;
    }
    const fs::path data_file = fs::temp_directory_path() / ("vantora-bench-" + std::to_string(::getpid()) + ".dat");
    {
        vantora::ReplayCatalog catalog(data_file);
        scans(catalog);
    }
    fs::remove(data_file);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * classic_files().size()));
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
    scan_classic_folder(state, [&](vantora::ReplayCatalog& catalog) {
        vantora::ScanCounts counts;
        for (auto _ : state) {
            catalog.scan(counts, classic_folder, true, false, nullptr, nullptr, static_cast<unsigned>(state.range(0)));
            benchmark::DoNotOptimize(catalog.size());
        }
        if (counts.appended != classic_files().size())
            state.SkipWithError("the refresh did not catalogue every classic replay");
    });
}

// A tree of empty files, as a large replay folder lays them out: 40 folders of 500 names, four in
// five of them replays. Made once, removed at exit.
class FolderTree {
public:
    static constexpr int folders = 40;
    static constexpr int files_per_folder = 500;

    FolderTree() : root_(fs::temp_directory_path() / ("vantora-bench-tree-" + std::to_string(::getpid())))
    {
        for (int f = 0; f < folders; ++f) {
            const fs::path folder = root_ / ("season " + std::to_string(f));
            fs::create_directories(folder);
            for (int i = 0; i < files_per_folder; ++i)
                std::ofstream(folder / ("game " + std::to_string(i) + (i % 5 == 4 ? ".txt" : ".rep")));
        }
    }
    ~FolderTree()
    {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;

    std::string root() const { return root_.string(); }

private:
    fs::path root_;
};

const FolderTree& folder_tree()
{
    static const FolderTree tree;
    return tree;
}

// The walk of a scan over the tree, with sub-folders.
void BM_ListReplayFolderTree(benchmark::State& state)
{
    const std::string root = folder_tree().root();
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> files;
        vantora::list_replay_files(root, true, files);
        found = files.size();
        benchmark::DoNotOptimize(files.data());
    }
    if (found != FolderTree::folders * FolderTree::files_per_folder * 4 / 5)
        state.SkipWithError("the walk did not find every replay of the tree");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * FolderTree::folders *
                            FolderTree::files_per_folder);
}

// An Update of the catalogued classic folder: every file is catalogued already, so nothing loads.
void BM_CatalogUpdateUnchanged(benchmark::State& state)
{
    scan_classic_folder(state, [&](vantora::ReplayCatalog& catalog) {
        vantora::ScanCounts counts;
        catalog.scan(counts, classic_folder, true, false, nullptr, nullptr, 2);
        for (auto _ : state) {
            catalog.scan(counts, classic_folder, true, true, nullptr, nullptr, 1);
            benchmark::DoNotOptimize(catalog.size());
        }
        if (counts.appended != 0 || catalog.size() != classic_files().size())
            state.SkipWithError("the update changed the catalogue");
    });
}

}  // namespace

BENCHMARK(BM_ListReplayFolderTree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatalogUpdateUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadEachClassicReplay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatalogRefresh)->ArgName("jobs")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
