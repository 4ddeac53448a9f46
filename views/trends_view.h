#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "store/replay_library.h"
#include "ui/dialog_view.h"
#include "ui/model_list.h"
#include "views/graph_control.h"
#include "views/trends_model.h"

namespace vantora {

// An open request of the Trends page: the game at `path`. `context` is the owner's.
using TrendsOpenCallback = void (*)(void* context, const std::string& path);

// The trend plot: the dates of the games at the grid lines, whole numbers on the y axis.
class TrendGraphControl : public GraphControl {
public:
    std::string format_x_label(double value) const override;
    std::string format_y_label(double value) const override;
    // Room for a date under every grid line.
    int x_label_spacing() const override { return 90; }

    // The games the points stand for, in plot order; the owner keeps them.
    std::span<const TrendRow> games;
};

// The rows of one of the page's lists, asked of the page's model as they are painted.
class TrendsRows : public ListModel {
public:
    std::size_t row_count() const override { return count ? count() : 0; }
    std::string text(std::size_t row, int column) const override { return cell ? cell(row, column) : std::string(); }

    std::function<std::size_t()> count;
    std::function<std::string(std::size_t, int)> cell;
};

// The Trends page on template 114: a player's APM and EAPM across their games of the replay
// library. The filters above choose the games; the player list on the left (the user, the name of
// the most games, selected at start) chooses the player; the plot, the matchup and map tables and
// the game list show that player's games. A game opens from the plot or the game list through
// the owner's open request.
class TrendsView : public DialogView {
public:
    ~TrendsView() override;

    int dialog_id() const override { return 114; }
    // Takes the controls, fills the combos, makes the columns and the plot, and fills the page.
    bool on_init_dialog(wxWindow* hwnd) override;
    // The filter row stays; the player list takes the left third of the rest, the plot with its
    // tables below it the right, the game list the lower part, the status line the bottom.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;
    void on_command(wxWindow* hwnd, int id, wxWindow* control, int code) override;
    // Column clicks sort; an activated game opens.
    long on_notify(wxWindow* hwnd, int id, const NotifyHeader& header) override;

    // Waits for a read of the library that is under way: the window is going.
    void on_destroy(wxWindow* hwnd) override;

    // Reads the library again: the players, the status line, and the selected player's games
    // (the user's when the selected player is gone). The players and the sizes are read on a
    // thread of their own, with a connection of its own, since over a large library that takes
    // longer than a paint; the page shows them once they are there.
    void refill();
    // A refill is under way.
    bool refilling() const { return refills_pending_ > 0; }
    // Shows `name`'s games in the plot, the tables and the game list.
    void select_player(const std::string& name);
    // Applies the filters to the selected player's games.
    void refilter_games();
    // The search text changed.
    void find_players();
    // A click on column `column` of the player list: sorts by it, again reverses; kept in the settings.
    void sort_players(int column);
    void sort_games(int column);
    // Asks the owner to open the game at `index` of the trend.
    void open_game(std::size_t index);
    // The game under the mouse in the plot: its tooltip text; "" when none.
    std::string point_text(Pixel at) const;

    // Set by the owner; the page shows an empty library until then.
    const ReplayLibrary* library = nullptr;
    TrendsOpenCallback open_callback = nullptr;
    void* open_context = nullptr;
    // The time the period filter counts back from; the clock's unless set.
    std::function<std::uint32_t()> now;

    // The page's controls; null until the dialog is initialised, and the lists again once their
    // windows are gone, which may be before the page object.
    wxTextCtrl* find_box = nullptr;
    wxChoice* matchup_combo = nullptr;
    wxChoice* period_combo = nullptr;
    wxCheckBox* long_games_box = nullptr;
    wxWeakRef<ModelListCtrl> player_list;
    wxWindow* placeholder = nullptr;
    wxWeakRef<ModelListCtrl> matchup_table;
    wxWeakRef<ModelListCtrl> map_table;
    wxWeakRef<ModelListCtrl> game_list;
    wxStaticText* status_line = nullptr;
    TrendGraphControl plot;

    PlayerList players;
    std::string selected_player;
    // The selected player's games, all of them and through the filters.
    std::vector<TrendRow> player_games;
    PlayerTrend trend;
    // The game list's rows: positions in the trend's games.
    std::vector<std::size_t> game_rows;
    GameColumn game_sort = GameColumn::date;
    bool games_ascending = false;

private:
    // What a refill reads off the GUI thread.
    struct LibraryRows {
        std::vector<PlayerRow> players;
        LibraryStatus status;
    };
    void show_library(LibraryRows rows);
    TrendsFilter filter() const;
    // Selects the selected player's row in the list, without selecting the player anew.
    void show_selected_player();
    void on_player_selected(long row);

    TrendsRows player_rows_;
    TrendsRows matchup_rows_;
    TrendsRows map_rows_;
    TrendsRows game_rows_model_;
    // Set while the page itself selects a row, whose notification is then no choice of the user.
    bool selecting_ = false;
    // The read of the last refill, and the refills asked for that have not been shown yet: only
    // the last one's rows are shown.
    std::thread reader_;
    int refills_pending_ = 0;
};

}  // namespace vantora
