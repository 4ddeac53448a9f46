// The Browser page: refill_list over a large catalogue against the bare sort it is built on, and a
// Refresh through the page against the catalogue's scan alone. Wall-clock times, since the scans
// wait for their worker threads.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include "views/browser_view.h"
#include "bench/corpus.h"
#include "store/catalog_order.h"
#include "store/list_replay_files.h"
#include "store/settings.h"
#include "ui/dialog_seams.h"

namespace {

namespace fs = std::filesystem;
using vantora::BrowserView;
using vantora::CatalogEntry;

constexpr int catalogue_size = 20000;

const std::string classic_folder = vantora::bench::corpus_folder("legacy").string();

unsigned all_cores() { return std::max(1u, std::thread::hardware_concurrency()); }

// A folder of its own for the page's data file, removed afterwards.
struct Scratch {
    fs::path folder = fs::temp_directory_path() / ("vantora-bench-browser-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(folder); }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

// 20,000 entries in 50 folders with file names in no order, with players and dates.
std::vector<CatalogEntry> code_built_entries() {
    std::mt19937 random(12);
    std::vector<CatalogEntry> entries;
    for (int i = 0; i < catalogue_size; ++i) {
        CatalogEntry entry;
        entry.path = "/replays/league " + std::to_string(i % 50) + "/game " + std::to_string(random() % 1000000) +
                     " vs " + std::to_string(i) + ".rep";
        entry.map_name = "Map " + std::to_string(random() % 40);
        entry.creation_time = static_cast<std::uint32_t>(1000000000 + random() % 100000000);
        entry.players = {vantora::CatalogPlayer("Player" + std::to_string(i % 97), 'T'),
                         vantora::CatalogPlayer("Other" + std::to_string(i % 89), 'Z')};
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The page in a shown frame, its report boxes answered at once.
class PageInFrame {
public:
    PageInFrame() : saved_(vantora::dialog_seams()) {
        vantora::dialog_seams().message_box = [](wxWindow*, const std::string&, const std::string&, long) { return wxOK; };
        frame_ = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 600));
        page = std::make_unique<BrowserView>(scratch_.folder / "rodevedo.dat");
        page->create(frame_);
        frame_->Show();
        frame_->SendSizeEvent();
    }
    ~PageInFrame() {
        page.reset();
        frame_->Destroy();
        vantora::dialog_seams() = saved_;
    }

    std::unique_ptr<BrowserView> page;

private:
    Scratch scratch_;
    vantora::DialogSeams saved_;
    wxFrame* frame_;
};

void use_file_order() {
    vantora::settings.sort_mode = vantora::sort_by_file;
    vantora::settings.sort_ascending = true;
}

void BM_BrowserRefillList(benchmark::State& state) {
    use_file_order();
    PageInFrame shown;
    for (CatalogEntry& entry : code_built_entries()) shown.page->catalog.insert(std::move(entry));
    for (auto _ : state) {
        shown.page->refill_list();
        benchmark::DoNotOptimize(shown.page->rows.entries.data());
    }
    shown.page->catalog.clear();
    shown.page->refill_list();
}
BENCHMARK(BM_BrowserRefillList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same entries in the catalogue's order, stably sorted by their file names and nothing else.
void BM_BareStableSortByFileName(benchmark::State& state) {
    vantora::ReplayCatalog catalog{fs::path()};
    for (CatalogEntry& entry : code_built_entries()) catalog.insert(std::move(entry));
    const auto file_name = [](const CatalogEntry* entry) {
        const std::string_view path = entry->path;
        return path.substr(path.rfind('/') + 1);
    };
    for (auto _ : state) {
        std::vector<const CatalogEntry*> rows;
        rows.reserve(catalog.size());
        for (const CatalogEntry& entry : catalog) rows.push_back(&entry);
        std::ranges::stable_sort(rows, [&](const CatalogEntry* a, const CatalogEntry* b) {
            const std::string_view x = file_name(a), y = file_name(b);
            return std::ranges::lexicographical_compare(x, y, {}, [](char c) { return static_cast<unsigned char>(c); },
                                                        [](char c) { return static_cast<unsigned char>(c); });
        });
        benchmark::DoNotOptimize(rows.data());
    }
    catalog.clear();
}
BENCHMARK(BM_BareStableSortByFileName)->Unit(benchmark::kMillisecond)->UseRealTime();

bool have_classic_replays() {
    std::vector<std::string> files;
    vantora::list_replay_files(classic_folder, true, files);
    return !files.empty();
}

// A Refresh through the page: question-free (the catalogue is emptied first), progress repaints,
// the list refilled, the report box answered by the hook.
void BM_BrowserRefreshClassic(benchmark::State& state) {
    if (!have_classic_replays()) {
        state.SkipWithError("no classic replays");
        return;
    }
    use_file_order();
    vantora::settings.folder = classic_folder;
    vantora::settings.scan_subfolders = true;
    PageInFrame shown;
    for (auto _ : state) {
        shown.page->run_scan(false);
        benchmark::DoNotOptimize(shown.page->rows.entries.data());
    }
    state.counters["threads"] = all_cores();
    shown.page->catalog.clear();
    shown.page->refill_list();
}
BENCHMARK(BM_BrowserRefreshClassic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogScanClassic(benchmark::State& state) {
    if (!have_classic_replays()) {
        state.SkipWithError("no classic replays");
        return;
    }
    vantora::ReplayCatalog catalog{fs::path()};
    for (auto _ : state) {
        vantora::ScanCounts counts;
        catalog.scan(counts, classic_folder, true, false, nullptr, nullptr, all_cores());
        benchmark::DoNotOptimize(counts);
    }
    state.counters["threads"] = all_cores();
    catalog.clear();
}
BENCHMARK(BM_CatalogScanClassic)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
