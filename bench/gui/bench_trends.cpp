// The Trends page over a library of 40,000 games of 5,000 players, built by code: selecting the
// player with the most games (plot and tables included) against the library's trend query alone
// for that player, a keystroke in "Find player" against a bare substring filter of the names, and
// the page's refill after a library update. Wall-clock times.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include "bench/gui/gui_bench.h"
#include "store/replay_library.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/library_fixtures.h"
#include "views/trends_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int game_count = 40000;
constexpr int player_count = 5000;
// The user plays one game in 16.
constexpr int user_every = 16;
const std::string user = "Me";

std::string player_name(int i) { return "Player " + std::to_string(i); }

// The library, written once for every benchmark of the run and removed at the end.
class BuiltLibrary {
public:
    BuiltLibrary() {
        fs::create_directories(folder_ / "replays");
        const char* maps[] = {"Lost Temple", "Python", "Luna", "Blue Storm", "Gaia", "Nostalgia", "Arkanoid",
                              "Hunters", "Andromeda", "Colosseum", "Longinus", "Othello"};
        const std::uint8_t races[] = {vantora::test::race_terran, vantora::test::race_zerg, vantora::test::race_protoss};
        for (int i = 0; i < game_count; ++i) {
            const std::string first = i % user_every == 0 ? user : player_name(i % player_count);
            const std::string second = player_name((i * 7 + 1) % player_count);
            // Commands every 10 seconds up to 5:36, so that every game counts as a long one.
            const vantora::test::ReplayBuilder game = vantora::test::fixture_game(
                {{first, races[i % 3], 0, static_cast<std::uint32_t>(240 + 8 * (i % 5)), 8000}, {second, races[(i / 3) % 3], 0, 264, 8000}},
                maps[i % std::size(maps)], static_cast<std::uint32_t>(1100000000 + 600 * i));
            const fs::path file = folder_ / "replays" / ("game " + std::to_string(i / 1000)) / (std::to_string(i) + ".rep");
            fs::create_directories(file.parent_path());
            vantora::test::write_file(file, game.str());
        }
        library = std::make_unique<vantora::ReplayLibrary>(folder_ / "library.db");
        library->update({(folder_ / "replays").string()}, true, std::max(1u, std::thread::hardware_concurrency()));
    }
    ~BuiltLibrary() {
        library.reset();
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    std::unique_ptr<vantora::ReplayLibrary> library;

private:
    fs::path folder_ = fs::temp_directory_path() / ("vantora-bench-trends-" + std::to_string(::getpid()));
};

BuiltLibrary& built() {
    static BuiltLibrary library;
    return library;
}

// The page in a shown frame on the built library.
class PageInFrame {
public:
    PageInFrame() : frame_(vantora::bench::bench_frame(1200, 800)) {
        page.library = built().library.get();
        page.create(frame_);
        frame_->Show();
        frame_->SendSizeEvent();
        wait_for_refill();
    }
    void wait_for_refill() {
        while (page.refilling()) vantora::bench::pump_events(1);
        vantora::bench::pump_events(5);
    }
    ~PageInFrame() {
        frame_->Destroy();
        vantora::bench::pump_events(5);
    }
    PageInFrame(const PageInFrame&) = delete;
    PageInFrame& operator=(const PageInFrame&) = delete;

    vantora::TrendsView page;

private:
    wxFrame* frame_;
};

void BM_TrendsSelectPlayer(benchmark::State& state) {
    PageInFrame shown;
    for (auto _ : state) {
        shown.page.select_player(user);
        // The plot repaints at once; the lists ask for their visible rows at the next paint.
        for (wxWindow* list : {static_cast<wxWindow*>(shown.page.matchup_table), static_cast<wxWindow*>(shown.page.map_table),
                               static_cast<wxWindow*>(shown.page.game_list)}) {
            list->Update();
        }
    }
    state.counters["games"] = static_cast<double>(shown.page.trend.games.size());
}
BENCHMARK(BM_TrendsSelectPlayer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The refill after a library update until the page shows it: the players and the status line,
// read on a thread of the page's, then the selected player's games.
void BM_TrendsRefill(benchmark::State& state) {
    PageInFrame shown;
    for (auto _ : state) {
        shown.page.refill();
        shown.wait_for_refill();
    }
}
BENCHMARK(BM_TrendsRefill)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrendQueryAlone(benchmark::State& state) {
    const vantora::ReplayLibrary& library = *built().library;
    for (auto _ : state) {
        std::vector<vantora::TrendRow> rows = library.trend(user);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_TrendQueryAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing the third letter of "Pla" and taking it back again, one keystroke per iteration.
void BM_TrendsFindPlayerKeystroke(benchmark::State& state) {
    PageInFrame shown;
    const wxString texts[] = {"pl1", "pl"};
    std::size_t next = 0;
    for (auto _ : state) {
        shown.page.find_box->SetValue(texts[next]);
        next ^= 1;
    }
    state.counters["players"] = static_cast<double>(shown.page.players.player_count());
}
BENCHMARK(BM_TrendsFindPlayerKeystroke)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareSubstringFilter(benchmark::State& state) {
    std::vector<std::string> names;
    for (const vantora::PlayerRow& row : built().library->players()) names.push_back(row.name);
    const std::string texts[] = {"Pl1", "Pl"};
    std::size_t next = 0;
    for (auto _ : state) {
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].find(texts[next]) != std::string::npos) kept.push_back(i);
        }
        benchmark::DoNotOptimize(kept.data());
        next ^= 1;
    }
    state.counters["players"] = static_cast<double>(names.size());
}
BENCHMARK(BM_BareSubstringFilter)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
