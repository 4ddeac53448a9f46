/*
 * Connects the page's check boxes, the Players dialog and the plot. update loads a replay's
 * players, summary and hidden curves, then calls refresh, which turns the current choices into
 * visibility, legend and range and repaints. Later changes to a box or a tick run refresh alone,
 * reusing the stored summary and curves.
 */
#include "views/graph_view.h"

#include <algorithm>

#include "replay/replay.h"
#include "store/settings.h"
#include "ui/dialog_seams.h"

namespace vantora {

GraphView::GraphView() {
    // The dialog keeps a raw pointer to this page, and the plot's hover function captures it too,
    // so the page must stay at one address.
    players_dialog.owner_callback = &GraphView::on_players_notification;
    players_dialog.owner_data = this;
}

bool GraphView::on_init_dialog(wxWindow* hwnd) {
    placeholder = control<wxWindow>(1006);
    show_apm_box = control<wxCheckBox>(1011);
    show_eapm_box = control<wxCheckBox>(1012);
    if (show_apm_box != nullptr) show_apm_box->SetValue(settings.show_apm);
    if (show_eapm_box != nullptr) show_eapm_box->SetValue(settings.show_eapm);
    players_dialog.create(hwnd);
    plot.hover_text = [this](Pixel at) { return graph_hover_text(plot.layout, at, player_names, plot.series); };
    // The plot is created hidden as a child of the placeholder, so it must be sized and shown
    // here.
    if (placeholder != nullptr && plot.create(placeholder)) {
        plot.hwnd->SetSize(wxRect(placeholder->GetClientSize()));
        plot.hwnd->Show();
    }
    return true;
}

void GraphView::on_size(wxWindow*, int, int width, int height) {
    // Sizing may come before the controls exist.
    if (plot.hwnd == nullptr || placeholder == nullptr) return;
    const int top = placeholder->GetPosition().y;
    // A page smaller than the margins gives an empty placeholder rather than a negative size.
    placeholder->SetSize(10, top, std::max(width - 20, 0), std::max(height - top - 10, 0));
    placeholder->Refresh();
}

void GraphView::on_command(wxWindow*, int id, wxWindow*, int) {
    if (id == 1011 || id == 1012) {
        // Stored before refresh, which reads the settings and not the boxes. A missing box counts
        // as off.
        settings.show_apm = show_apm_box != nullptr && show_apm_box->GetValue();
        settings.show_eapm = show_eapm_box != nullptr && show_eapm_box->GetValue();
        refresh();
    } else if (id == 1017) {
        if (players_dialog.players.empty() || players_dialog.hwnd == nullptr) {
            beep();
            return;
        }
        players_dialog.hwnd->Show();
        // Stays disabled until the dialog reports that it was closed.
        if (wxButton* button = players_button()) button->Enable(false);
    }
}

void GraphView::on_players_notification(int code, void* data) {
    auto* page = static_cast<GraphView*>(data);
    if (code == PlayersDialog::closed) {
        if (wxButton* button = page->players_button()) button->Enable(true);
    } else if (code == PlayersDialog::selection_changed) {
        page->refresh();
    }
}

// The order matters: build_series needs active_players, and refresh needs the names, the summary,
// the dialog's rows and the new curves.
void GraphView::update(const Replay& replay) {
    active_players = replay.players();
    player_names.clear();
    for (const int slot : active_players) player_names.push_back(replay.player_name(slot));
    summary = replay.summarize();
    players_dialog.update(replay);
    build_series(replay);
    refresh();
}

void GraphView::build_series(const Replay& replay) {
    plot.series = graph_series(replay, active_players, settings.player_colours);
}

void GraphView::refresh() {
    std::vector<bool> ticked(players_dialog.players.size());
    for (std::size_t row = 0; row < ticked.size(); ++row) ticked[row] = players_dialog.is_ticked(row);
    const CurveSelection selection =
        select_curves(summary, players_dialog.players, ticked, settings.show_apm, settings.show_eapm);
    // Curves and flags are matched by index, so the dialog's rows must follow the order of
    // active_players. The second bound covers a replay that isn't loaded and has no curves.
    for (std::size_t i = 0; i < selection.visible.size() && i < plot.series.size(); ++i) {
        plot.series[i].visible = selection.visible[i];
    }
    // Set before set_range, whose immediate repaint draws it.
    plot.legend = graph_legend(player_names, settings.player_colours, selection.visible, settings.show_apm,
                               settings.show_eapm);
    // The repaint of the new range shows the new visibility too.
    plot.set_range(selection.range, true);
}

}  // namespace vantora
