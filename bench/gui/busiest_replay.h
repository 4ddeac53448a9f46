#pragma once

// The classic replay whose one player has the most actions, and a page of a player combo shown on
// a 1280 x 800 frame with that replay, for the benchmarks of a player switch.

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include "bench/corpus.h"
#include "bench/gui/gui_bench.h"
#include "replay/replay.h"
#include "views/actions_view.h"

namespace vantora::bench {

struct Busiest {
    std::size_t file = 0;  // index into legacy_files()
    int slot = -1;
    std::size_t actions = 0;
};

// Loads and analyses the replay as the window does; false when it cannot be read.
inline bool load_analysed(Replay& replay, const std::string& bytes)
{
    MemoryBuffer buffer(bytes);
    std::istream stream(&buffer);
    try {
        replay.load(stream);
    } catch (const Replay::E&) {
        return false;
    }
    replay.analyse_actions();
    replay.compute_local_rates(60);
    return true;
}

// The replay and player with the most actions of the corpus; none without the corpus.
inline const std::optional<Busiest>& busiest()
{
    static const std::optional<Busiest> found = []() -> std::optional<Busiest> {
        std::optional<Busiest> best;
        const auto& files = legacy_files();
        for (std::size_t i = 0; i < files.size(); ++i) {
            Replay replay;
            if (!load_analysed(replay, files[i]))
                continue;
            for (const int slot : replay.players()) {
                const std::size_t count = replay.player_actions(slot).size();
                if (!best || count > best->actions)
                    best = Busiest{i, slot, count};
            }
        }
        return best;
    }();
    return found;
}

// A shown 1280 x 800 frame holding the page, updated from the busiest replay; the page has a
// player combo whose items carry their slots.
template <class Page>
class PageOnScreen {
public:
    explicit PageOnScreen(const Busiest& busiest)
    {
        frame_ = bench_frame(1280, 800);
        page.create(frame_);
        frame_->Show();
        load_analysed(replay, legacy_files()[busiest.file]);
        page.update(replay);
        for (unsigned i = 0; i < page.player_combo->GetCount(); ++i) {
            const auto* data = dynamic_cast<const SlotData*>(page.player_combo->GetClientObject(i));
            if (data->slot == busiest.slot)
                busiest_item = static_cast<int>(i);
            else
                other_item = static_cast<int>(i);
        }
        pump_events(5);
    }
    ~PageOnScreen()
    {
        frame_->Destroy();
        pump_events(5);
    }
    PageOnScreen(const PageOnScreen&) = delete;
    PageOnScreen& operator=(const PageOnScreen&) = delete;

    // The user's pick of combo item `item`, as the toolkit delivers it.
    void pick(int item)
    {
        page.player_combo->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, page.player_combo->GetId());
        event.SetEventObject(page.player_combo);
        event.SetInt(item);
        page.player_combo->ProcessWindowEvent(event);
    }

    Replay replay;
    Page page;
    int busiest_item = -1;
    int other_item = -1;

private:
    wxFrame* frame_ = nullptr;
};

// The page on screen for a benchmark of a player switch; none, with the benchmark skipped, without
// the corpus or without a second player to switch from.
template <class Page>
std::unique_ptr<PageOnScreen<Page>> switching_page(benchmark::State& state)
{
    if (!busiest()) {
        state.SkipWithError("no replay corpus");
        return nullptr;
    }
    auto screen = std::make_unique<PageOnScreen<Page>>(*busiest());
    if (screen->other_item < 0) {
        state.SkipWithError("the busiest replay has one player");
        return nullptr;
    }
    return screen;
}

}  // namespace vantora::bench
