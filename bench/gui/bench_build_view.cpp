// The Build page on the classic replay with the most actions for one player. A player switch (the
// pick handled, the build list and the hotkey table refilled, up to the handler's return) is
// compared with that player's build order and hotkey use alone, computed in the same run from the
// page's copy: the switch should cost at most twice that.

#include <benchmark/benchmark.h>

#include "analysis/build_order.h"
#include "analysis/hotkey_usage.h"
#include "bench/gui/busiest_replay.h"
#include "views/build_view.h"

namespace {

using vantora::bench::busiest;

using PageOnScreen = vantora::bench::PageOnScreen<vantora::BuildView>;

void BM_BuildPlayerSwitch(benchmark::State& state)
{
    const auto screen = vantora::bench::switching_page<vantora::BuildView>(state);
    if (!screen)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        screen->pick(screen->other_item);
        state.ResumeTiming();
        screen->pick(screen->busiest_item);
    }
    state.counters["rows"] = static_cast<double>(screen->page.build_list->GetItemCount());
}

void BM_BuildPlayerOrder(benchmark::State& state)
{
    if (!busiest()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    PageOnScreen screen(*busiest());
    const auto actions = screen.page.actions.player_actions(busiest()->slot);
    std::size_t items = 0;
    for (auto _ : state) {
        auto order = vantora::build_order(actions);
        auto hotkeys = vantora::hotkey_usage(actions);
        items = order.size();
        benchmark::DoNotOptimize(order);
        benchmark::DoNotOptimize(hotkeys);
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["actions"] = static_cast<double>(actions.size());
}

}  // namespace

BENCHMARK(BM_BuildPlayerSwitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPlayerOrder)->Unit(benchmark::kMicrosecond);
