// Opening a replay in the main window, against the load and analysis alone, in the same run:
//   BM_OpenReplayInWindow     MainWindow::open_replay of the classic replay with the most actions:
//                             load, analysis and every page updated (the web view's navigation
//                             started, not awaited)
//   BM_LoadAndAnalyse         Replay::load + analyse_actions + compute_local_rates(60) of the same
//                             file; the window's figure should stay within 3 times this one
//   BM_StartToFirstIdle       a main window built with that replay remembered, up to its first
//                             idle event (for information)
//   BM_ReportLoad             the web view's load of that replay's report file (for information)

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/webview.h>

#include "app/main_window.h"
#include "bench/corpus.h"
#include "bench/gui/gui_bench.h"
#include "replay/replay.h"
#include "store/settings.h"
#include "views/statistics_report.h"

namespace {

using Clock = std::chrono::steady_clock;
using vantora::bench::pump_events;

// The classic replay with the most actions; empty without the corpus.
const std::string& busiest_replay() {
    static const std::string path = [] {
        std::string busiest;
        std::size_t most = 0;
        for (const auto& candidate : vantora::bench::corpus_paths("legacy")) {
            std::ifstream stream(candidate, std::ios::binary);
            vantora::Replay replay;
            try {
                replay.load(stream);
            } catch (const vantora::Replay::E&) {
                continue;
            }
            if (replay.actions.size() > most) {
                most = replay.actions.size();
                busiest = candidate.string();
            }
        }
        return busiest;
    }();
    return path;
}

// Whether the corpus gives a replay to open; the benchmark is skipped without one.
bool have_replay(benchmark::State& state) {
    if (!busiest_replay().empty()) return true;
    state.SkipWithError("no classic replays");
    return false;
}

bool pump_until(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A shown main window with nothing opened yet; the remembered replay is set aside meanwhile.
class ShownWindow {
public:
    ShownWindow() : saved_(vantora::settings.recent_file) {
        vantora::settings.recent_file.clear();
        window.create();
        window.hwnd->Show();
        pump_events(3);
    }
    ~ShownWindow() {
        window.hwnd->Destroy();
        pump_events(3);
        vantora::settings.recent_file = saved_;
    }
    vantora::MainWindow window;

private:
    std::string saved_;
};

void BM_OpenReplayInWindow(benchmark::State& state) {
    if (!have_replay(state)) return;
    const std::string& path = busiest_replay();
    ShownWindow shown;
    for (auto _ : state) {
        shown.window.open_replay(path);
        state.PauseTiming();
        // The web view's loads and the pages' painting are not part of the open.
        pump_events(3);
        state.ResumeTiming();
    }
    state.counters["actions"] = static_cast<double>(shown.window.replay.actions.size());
}

void BM_LoadAndAnalyse(benchmark::State& state) {
    if (!have_replay(state)) return;
    const std::string& path = busiest_replay();
    for (auto _ : state) {
        std::ifstream stream(path, std::ios::binary);
        vantora::Replay replay;
        replay.load(stream);
        replay.analyse_actions();
        replay.compute_local_rates(60);
        benchmark::DoNotOptimize(replay.actions.data());
    }
}

void BM_StartToFirstIdle(benchmark::State& state) {
    if (!have_replay(state)) return;
    const std::string& path = busiest_replay();
    const std::string saved = vantora::settings.recent_file;
    for (auto _ : state) {
        vantora::settings.recent_file = path;
        const auto start = Clock::now();
        std::optional<Clock::time_point> idle;
        {
            vantora::MainWindow window;
            window.create();
            window.hwnd->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
                if (!idle) {
                    idle = Clock::now();
                    wxTheApp->ExitMainLoop();
                }
                event.Skip();
            });
            window.hwnd->Show();
            window.hwnd->Update();
            wxTheApp->MainLoop();
            window.hwnd->Destroy();
            pump_events(3);
        }
        state.SetIterationTime(std::chrono::duration<double>(idle.value_or(Clock::now()) - start).count());
    }
    vantora::settings.recent_file = saved;
}

void BM_ReportLoad(benchmark::State& state) {
    if (!have_replay(state)) return;
    const std::string& path = busiest_replay();
    ShownWindow shown;
    vantora::MainWindow& window = shown.window;
    window.open_replay(path);
    wxWebView* browser = window.statistics_view.html_view.browser.get();
    if (browser == nullptr) {
        state.SkipWithError("no web view");
        return;
    }
    const std::string report = vantora::build_statistics_report(window.replay);
    bool loaded = false;
    browser->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent& event) {
        loaded = true;
        event.Skip();
    });
    pump_until([&] { return !browser->IsBusy(); });
    for (auto _ : state) {
        loaded = false;
        const auto start = Clock::now();
        window.statistics_view.show_text(report);
        if (!pump_until([&] { return loaded; })) {
            state.SkipWithError("the report did not load");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_OpenReplayInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndAnalyse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstIdle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ReportLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
