// Reading and writing the settings store against a bare read and a bare atomic write of the same
// bytes. The store holds the program's key and, before it, state.range(0) values of other keys,
// state.range(1) values to a key (0: all in one key), about 37 bytes a line: 1.35 million values
// make a 50 MB file. Wall-clock times, since the writes wait for the disk.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/registry_store.h"
#include "store/settings.h"

namespace {

namespace fs = std::filesystem;

// A configuration folder of its own, which XDG_CONFIG_HOME points the store at, removed at exit.
class StoreFolder {
public:
    StoreFolder()
    {
        std::string name = (fs::temp_directory_path() / "vantora-bench-settings-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr)
            root_ = name;
        ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        fs::create_directories(root_ / "rodevedo");
    }
    ~StoreFolder()
    {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    fs::path store() const { return vantora::registry_store_path(); }
    fs::path copy() const { return root_ / "copy.bin"; }

private:
    fs::path root_;
};

StoreFolder& folder()
{
    static StoreFolder instance;
    return instance;
}

std::string store_text(std::int64_t values, std::int64_t per_key)
{
    std::string text = "REGEDIT4\n";
    char line[96];
    for (std::int64_t i = 0; i < values; ++i) {
        if (i == 0 || (per_key > 0 && i % per_key == 0)) {
            std::snprintf(line, sizeof line, "\n[HKEY_LOCAL_MACHINE\\Software\\Other\\Key%07lld]\n",
                          static_cast<long long>(per_key > 0 ? i / per_key : 0));
            text += line;
        }
        std::snprintf(line, sizeof line, "\"value%07lld\"=\"a text of some bytes\"\n", static_cast<long long>(i));
        text += line;
    }
    text += "\n[HKEY_LOCAL_MACHINE\\Software\\rodevedo]\n\"folder\"=\"/home/player/replays\"\n"
            "\"browser_sort_mode\"=dword:00000002\n";
    return text;
}

// Writes the store of the benchmark's shape (and the copy that the bare read and write use).
std::string prepare(const benchmark::State& state)
{
    const std::string text = store_text(state.range(0), state.range(1));
    std::ofstream(folder().store(), std::ios::binary) << text;
    std::ofstream(folder().copy(), std::ios::binary) << text;
    return text;
}

void BM_StoreBareRead(benchmark::State& state)
{
    const std::string text = prepare(state);
    for (auto _ : state) {
        std::ifstream in(folder().copy(), std::ios::binary);
        std::string bytes(fs::file_size(folder().copy()), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_SettingsLoad(benchmark::State& state)
{
    const std::string text = prepare(state);
    vantora::Settings settings;
    for (auto _ : state) {
        settings.load();
        if (settings.folder != "/home/player/replays") {
            state.SkipWithError("the program's key was not read");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_StoreBareAtomicWrite(benchmark::State& state)
{
    const std::string text = prepare(state);
    for (auto _ : state)
        if (!vantora::replace_file_contents(folder().copy(), text)) {
            state.SkipWithError("the copy could not be written");
            return;
        }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The one rewrite at exit: the store read again, the program's values set, the whole written back.
void BM_SettingsSave(benchmark::State& state)
{
    const std::string text = prepare(state);
    vantora::Settings settings;
    settings.load();
    for (auto _ : state)
        settings.save();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// 1.35 million values in one key or in keys of ten; smaller stores show how the time grows.
void store_shapes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({10000, 0})->Args({80000, 0})->Args({1350000, 0})->Args({1350000, 10});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_StoreBareRead)->Apply(store_shapes);
BENCHMARK(BM_SettingsLoad)->Apply(store_shapes);
BENCHMARK(BM_StoreBareAtomicWrite)->Apply(store_shapes);
BENCHMARK(BM_SettingsSave)->Apply(store_shapes);

}  // namespace
