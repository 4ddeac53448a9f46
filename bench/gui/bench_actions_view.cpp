// The Actions page on the classic replay with the most actions for one player. A player switch
// (the pick handled, the three lists filled, up to the handler's return) is compared with that
// player's two tables alone, computed in the same run: the switch should cost at most twice the
// tables, however many rows the player has. One paint of the action list's visible rows on a
// 1280 x 800 page is measured for information.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analysis/reason_statistics.h"
#include "bench/gui/busiest_replay.h"
#include "bench/gui/gui_bench.h"
#include "ui/model_list.h"
#include "views/actions_view.h"

namespace {

using vantora::bench::busiest;
using vantora::bench::pump_events;

using PageOnScreen = vantora::bench::PageOnScreen<vantora::ActionsView>;

// Argument 1: the list was scrolled to the other player's last row before the switch, so the
// switch also brings it back to the top.
void BM_ActionsPlayerSwitch(benchmark::State& state)
{
    const auto page = vantora::bench::switching_page<vantora::ActionsView>(state);
    if (!page)
        return;
    PageOnScreen& screen = *page;
    const bool scrolled = state.range(0) != 0;
    vantora::ModelListCtrl* list = screen.page.action_list.get();
    std::int64_t scrolled_switches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen.pick(screen.other_item);
        if (scrolled)
            list->EnsureVisible(list->GetItemCount() - 1);
        if (list->GetTopItem() > 0)
            ++scrolled_switches;
        state.ResumeTiming();
        screen.pick(screen.busiest_item);
    }
    state.counters["rows"] = static_cast<double>(list->GetItemCount());
    state.counters["from_scrolled"] =
        static_cast<double>(scrolled_switches) / static_cast<double>(state.iterations());
}

void BM_ActionsPlayerTables(benchmark::State& state)
{
    if (!busiest()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    PageOnScreen screen(*busiest());
    const auto actions = screen.page.actions.actions();
    for (auto _ : state) {
        auto reasons = vantora::reason_statistics(actions, busiest()->slot, vantora::sort_ascending);
        auto commands =
            vantora::command_statistics(actions, busiest()->slot, vantora::sort_ascending, screen.page.game_version);
        benchmark::DoNotOptimize(reasons);
        benchmark::DoNotOptimize(commands);
    }
    state.counters["rows"] = static_cast<double>(busiest()->actions);
}

// Passes the page's rows on and counts the cells the list asks for, to show that a paint happened.
class CountingModel : public vantora::ListModel {
public:
    explicit CountingModel(const vantora::ListModel& rows) : rows_(rows) {}
    std::size_t row_count() const override { return rows_.row_count(); }
    std::string text(std::size_t row, int column) const override
    {
        ++cells;
        return rows_.text(row, column);
    }
    std::optional<std::uint32_t> colour(std::size_t row) const override { return rows_.colour(row); }

    mutable std::size_t cells = 0;

private:
    const vantora::ListModel& rows_;
};

void BM_ActionsListPaint(benchmark::State& state)
{
    if (!busiest()) {
        state.SkipWithError("no replay corpus");
        return;
    }
    PageOnScreen screen(*busiest());
    screen.pick(screen.busiest_item);
    vantora::ModelListCtrl* list = screen.page.action_list.get();
    const vantora::ListModel* rows = list->model();
    CountingModel counting(*rows);
    list->set_model(&counting);
    pump_events(5);
    counting.cells = 0;
    for (auto _ : state) {
        list->Refresh();
        list->Update();
    }
    state.counters["cells_per_paint"] =
        static_cast<double>(counting.cells) / static_cast<double>(state.iterations());
    state.counters["visible_rows"] = static_cast<double>(list->GetCountPerPage());
    list->set_model(rows);
}

}  // namespace

BENCHMARK(BM_ActionsPlayerSwitch)->ArgName("scrolled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionsPlayerTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionsListPaint)->Unit(benchmark::kMicrosecond);
