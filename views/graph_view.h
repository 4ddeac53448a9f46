#pragma once

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>

#include "analysis/game_summary.h"
#include "ui/dark_dialog_view.h"
#include "views/players_dialog.h"
#include "views/time_graph_control.h"

namespace vantora {

class Replay;

// The Graph page (template 103): every player's APM and EAPM curves over game time in the plot
// inside placeholder 1006. "Show APM" and "Show EAPM" choose the kinds of curve (remembered in the
// settings), the Players dialog which players are shown. A player's colour is that of its
// position among the active players, for both curves and for its name in the dialog and the
// plot's legend; the mouse over the plot shows the time and the shown players' rates there.
class GraphView : public DarkDialogView {
public:
    GraphView();

    int dialog_id() const override { return 103; }
    // Ticks the two boxes from the settings, makes the Players dialog (hidden) and the plot.
    bool on_init_dialog(wxWindow* hwnd) override;
    // Keeps the placeholder, and with it the plot, 10 pixels inside the page below the buttons.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;
    void on_command(wxWindow* hwnd, int id, wxWindow* control, int code) override;

    // Shows the curves of `replay`; every player starts ticked.
    void update(const Replay& replay);
    // Makes the curves of the active players, all hidden; none when `replay` is not loaded.
    void build_series(const Replay& replay);
    // Shows the curves the check boxes and the Players dialog choose, scaled to their peaks.
    void refresh();

    // Control 1006, the plot's parent, and the boxes 1011 and 1012; null until initialised.
    wxWindow* placeholder = nullptr;
    wxCheckBox* show_apm_box = nullptr;
    wxCheckBox* show_eapm_box = nullptr;
    TimeGraphControl plot;
    PlayersDialog players_dialog;
    // The slots of the last update's players, in order, and their names as shown.
    std::vector<int> active_players;
    std::vector<std::string> player_names;
    GameSummary summary;

private:
    static void on_players_notification(int code, void* data);
    wxButton* players_button() const { return control<wxButton>(1017); }
};

}  // namespace vantora
