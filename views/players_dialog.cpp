/*
 * Ties a row number to a check box, a player and a colour, so the same index works across all
 * three. Boxes are looked up once at initialisation, update() refills them for a replay, and
 * clicks or closing reach the owner through one callback that carries only a code; the owner then
 * reads the ticks back.
 */
#include "views/players_dialog.h"

#include <algorithm>

#include "replay/replay.h"
#include "store/settings.h"
#include "ui/display_text.h"
#include "ui/model_list.h"

namespace vantora {

bool PlayersDialog::on_init_dialog(wxWindow*) {
    for (std::size_t row = 0; row < boxes.size(); ++row) boxes[row] = control<LabelColourCheckBox>(box_ids[row]);
    return true;
}

void PlayersDialog::on_command(wxWindow*, int, wxWindow*, int) { notify_owner(selection_changed); }

void PlayersDialog::on_close(wxWindow* hwnd) {
    hwnd->Hide();
    notify_owner(closed);
}

wxColour PlayersDialog::on_ctl_color_static(wxWindow* hwnd, wxWindow* control) {
    const auto row = std::find(boxes.begin(), boxes.end(), control);
    // Statics other than the row boxes keep the base class's colour.
    if (row == boxes.end()) return DarkDialogView::on_ctl_color_static(hwnd, control);
    return colour_from_ref(settings.player_colours[static_cast<std::size_t>(row - boxes.begin())]);
}

void PlayersDialog::update(const Replay& replay) {
    // Hiding every box first clears rows left from a larger game: after five players, a game with
    // three leaves rows 3 and 4 hidden.
    for (LabelColourCheckBox* box : boxes) {
        if (box != nullptr) box->Hide();
    }
    players = replay.players();
    LabelColourCheckBox* last_shown = nullptr;
    for (std::size_t row = 0; row < players.size() && row < boxes.size(); ++row) {
        LabelColourCheckBox* box = boxes[row];
        if (box == nullptr) continue;
        box->Show();
        box->SetLabel(display_text(replay.player_name(players[row])));
        // Each update ticks the shown rows again, dropping earlier choices.
        box->SetValue(true);
        last_shown = box;
    }
    // Width and position stay; the client area ends 10 pixels below the last shown box.
    if (last_shown != nullptr) {
        const wxRect box = last_shown->GetRect();
        hwnd->SetClientSize(hwnd->GetClientSize().x, box.y + box.height + 10);
    }
}

// A hidden box keeps its last tick, so a true result does not mean that the row has a player.
bool PlayersDialog::is_ticked(std::size_t row) const {
    return row < boxes.size() && boxes[row] != nullptr && boxes[row]->GetValue();
}

void PlayersDialog::notify_owner(int code) {
    if (owner_callback != nullptr) owner_callback(code, owner_data);
}

}  // namespace vantora
