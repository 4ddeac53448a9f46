// Replay::load of every classic replay, read from memory: time per replay, and file bytes read per
// second (what a catalogue scan of a replay folder spends in the reader).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <streambuf>
#include <string>
#include <vector>

#include "replay/replay.h"

namespace {

// A read-only stream buffer over bytes held in memory, so that no copy of the file is timed.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());  // only ever read
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? gptr() - eback()
                                                                : egptr() - eback();
        const off_type target = base + offset;
        if (target < 0 || target > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + target, egptr());
        return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }
};

const std::vector<std::string>& legacy_files()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::filesystem::path> paths;
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> bytes;
        for (const auto& path : paths) {
            std::ifstream in(path, std::ios::binary);
            bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return bytes;
    }();
    return files;
}

void BM_ReplayLoad(benchmark::State& state)
{
    const std::vector<std::string>& files = legacy_files();
    if (files.empty()) {
        state.SkipWithError("no replays in the legacy folder");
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
                state.SkipWithError("a classic replay did not load");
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
BENCHMARK(BM_ReplayLoad)->Unit(benchmark::kMillisecond);

}  // namespace
