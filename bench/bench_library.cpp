// The replay library over a folder of about 4,000 replays: the shared classic and newer replays
// copied under distinct names into a temporary folder when the benchmarks start. An update of a
// fresh library on one thread and on every core; an update of the unchanged folder against a bare
// walk that stats every file; a player's trend against the bare SQL query that selects its rows.
// Wall-clock times, since the updates wait for their workers.

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/corpus.h"
#include "store/list_replay_files.h"
#include "store/replay_library.h"

namespace {

namespace fs = std::filesystem;

constexpr int target_files = 4000;

// The folder of copies, made once and removed at the end of the run.
class CopiedFolder {
public:
    CopiedFolder() : path_(fs::temp_directory_path() / ("vantora-bench-library-" + std::to_string(::getpid())))
    {
        std::vector<const std::string*> sources;
        for (const std::string& bytes : vantora::bench::legacy_files())
            sources.push_back(&bytes);
        for (const std::string& bytes : vantora::bench::modern_files())
            sources.push_back(&bytes);
        if (sources.empty())
            return;
        fs::create_directories(path_);
        for (int i = 0; i < target_files; ++i) {
            const std::string& bytes = *sources[static_cast<std::size_t>(i) % sources.size()];
            std::ofstream(path_ / ("copy" + std::to_string(i) + ".rep"), std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        files_ = target_files;
    }
    ~CopiedFolder()
    {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    std::string folder() const { return path_.string(); }
    // Inside the folder, which the update does not mind: it reads only replay files.
    fs::path database(const char* name) const { return path_ / name; }
    int files() const { return files_; }

private:
    fs::path path_;
    int files_ = 0;
};

const CopiedFolder& copies()
{
    static const CopiedFolder folder;
    return folder;
}

void remove_database(const fs::path& file)
{
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(file.string() + suffix, error);
}

// A library of the whole folder, made once.
vantora::ReplayLibrary& filled_library()
{
    static vantora::ReplayLibrary library([] {
        const fs::path file = copies().database("filled.db");
        remove_database(file);
        return file;
    }());
    static const bool filled = [] {
        library.update({copies().folder()}, true, std::max(1u, std::thread::hardware_concurrency()));
        return true;
    }();
    (void)filled;
    return library;
}

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// A fresh library's update on state.range(0) threads (0: every core).
void BM_LibraryUpdateFresh(benchmark::State& state)
{
    if (copies().files() == 0) {
        state.SkipWithError("no replays to copy");
        return;
    }
    const unsigned threads = state.range(0) == 0 ? all_cores() : static_cast<unsigned>(state.range(0));
    const fs::path file = copies().database("fresh.db");
    for (auto _ : state) {
        state.PauseTiming();
        remove_database(file);
        state.ResumeTiming();
        vantora::ReplayLibrary library(file);
        const vantora::LibraryCounts counts = library.update({copies().folder()}, true, threads);
        if (counts.added != static_cast<std::uint32_t>(copies().files()))
            state.SkipWithError("the update did not add every file");
    }
    remove_database(file);
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * copies().files());
}

// An update that finds nothing changed.
void BM_LibraryUpdateUnchanged(benchmark::State& state)
{
    if (copies().files() == 0) {
        state.SkipWithError("no replays to copy");
        return;
    }
    vantora::ReplayLibrary& library = filled_library();
    for (auto _ : state) {
        const vantora::LibraryCounts counts = library.update({copies().folder()}, true, all_cores());
        if (counts.added + counts.updated + counts.removed + counts.unreadable != 0)
            state.SkipWithError("the unchanged update changed something");
    }
    state.SetItemsProcessed(state.iterations() * copies().files());
}

// The least an unchanged update must do: walk the folder and stat every file.
void BM_StatWalk(benchmark::State& state)
{
    if (copies().files() == 0) {
        state.SkipWithError("no replays to copy");
        return;
    }
    for (auto _ : state) {
        std::vector<std::string> files;
        vantora::list_replay_files(copies().folder(), true, files);
        std::int64_t bytes = 0;
        for (const std::string& path : files) {
            struct stat status {};
            if (::stat(path.c_str(), &status) == 0)
                bytes += status.st_size;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * copies().files());
}

std::string top_player(const vantora::ReplayLibrary& library)
{
    const std::vector<vantora::PlayerRow> players = library.players();
    return players.empty() ? std::string() : players.front().name;
}

void BM_LibraryTrend(benchmark::State& state)
{
    vantora::ReplayLibrary& library = filled_library();
    const std::string player = top_player(library);
    if (player.empty()) {
        state.SkipWithError("no players");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<vantora::TrendRow> trend = library.trend(player);
        rows = trend.size();
        benchmark::DoNotOptimize(trend.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The same rows straight from SQLite: one statement, prepared once, its columns read.
void BM_BareTrendQuery(benchmark::State& state)
{
    vantora::ReplayLibrary& library = filled_library();
    const std::string player = top_player(library);
    if (player.empty()) {
        state.SkipWithError("no players");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(library.file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT g.creation_time, (SELECT f.path FROM file f WHERE f.game_id = g.id ORDER BY f.path"
                       " LIMIT 1), g.map, p.matchup, g.length, p.apm, p.eapm, p.redundancy"
                       " FROM player p JOIN game g ON g.id = p.game_id WHERE p.name = ?1"
                       " ORDER BY g.creation_time, g.id",
                       -1, &statement, nullptr);
    std::size_t rows = 0;
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, player.data(), static_cast<int>(player.size()), SQLITE_STATIC);
        rows = 0;
        std::int64_t sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 8; ++column)
                sum += sqlite3_column_bytes(statement, column) + sqlite3_column_int64(statement, column);
            ++rows;
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_LibraryUpdateFresh)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryUpdateUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibraryTrend)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareTrendQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();
