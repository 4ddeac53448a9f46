#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "ui/dialog_view.h"
#include "ui/model_list.h"
#include "ui/list_columns.h"
#include "ui/placeholder_windows.h"
#include "views/actions_model.h"

namespace vantora {

class Replay;

// A row's colour as a list shows it: black (effective) becomes the theme's list text colour, which
// black was on the light desktop the colours were chosen for; red (invalidated) stays.
std::optional<std::uint32_t> row_text_colour(std::uint32_t colour);

// The action list's rows, as the list asks for the ones it paints.
class ActionListModel : public ListModel {
public:
    std::size_t row_count() const override { return rows.size(); }
    std::string text(std::size_t row, int column) const override { return rows.text(row, column); }
    // Invalidated rows in red, effective ones in the theme's colour, readable on a dark one too.
    std::optional<std::uint32_t> colour(std::size_t row) const override { return row_text_colour(rows.colour(row)); }

    ActionRows rows;
};

// A small table's rows, top to bottom, as the list asks for them.
class TableModel : public ListModel {
public:
    std::size_t row_count() const override { return rows.size(); }
    std::string text(std::size_t row, int column) const override;

    TableRows rows;
};

// Gives a page's list its columns (add_list_columns); nothing without the list.
void add_columns(ModelListCtrl* list, std::span<const ListColumn> columns);
// The list shows its model's new rows from the top, with nothing selected.
void show_rows(ModelListCtrl* list);
// Moves a page's control, clamping a size that the page's margins made negative.
void place(wxWindow* window, int x, int y, int width, int height);

// The item data of a player combo item: the slot index of its player.
struct SlotData : wxClientData {
    explicit SlotData(int slot) : slot(slot) {}
    int slot;
};

// Offers these players in a page's player combo, each item carrying its slot, and selects the
// first, which unlike a pick by the user sends no change event. False when there is none.
bool offer_players(wxChoice* combo, std::span<const PlayerChoice> choices);
// The slot of the player picked in the combo; none when nothing is.
std::optional<int> picked_slot(const wxChoice* combo);
// Tells lists that may outlive their page to show nothing rather than ask its models.
void detach_models(std::initializer_list<ModelListCtrl*> lists);

// The Actions page: one player of the loaded replay, chosen in the combo, with every action in
// game order (invalidated ones in red), the table of commands and the table of reasons.
class ActionsView : public DialogView {
public:
    ActionsView() = default;
    // The lists may outlive the page object; they are told to show nothing rather than ask its
    // models, which go with it.
    ~ActionsView() override;

    int dialog_id() const override { return 110; }
    // Takes the template's controls, makes the action list inside its host and gives the three
    // lists their columns.
    bool on_init_dialog(wxWindow* hwnd) override;
    // The two tables side by side in the upper third below the combo, the action list below them.
    void on_size(wxWindow* hwnd, int type, int width, int height) override;
    // A player picked in the combo: the three lists show that player.
    void on_command(wxWindow* hwnd, int id, wxWindow* control, int code) override;

    // Takes a copy of the replay's actions and offers its players, showing the first.
    void update(const Replay& replay);
    // Offers these players in the combo and shows the first; with none, the three lists are emptied.
    void fill_player_combo(std::span<const PlayerChoice> choices);

    // Each refills one list with a player's rows from the page's copy.
    void fill_action_list(int player);
    void fill_reason_list(int player);
    void fill_command_list(int player);

    // The template's controls and the list made in the host; null until the dialog is initialised.
    ColoredListHost* action_list_host = nullptr;
    wxWeakRef<ModelListCtrl> action_list;
    wxWeakRef<ModelListCtrl> reason_list;
    wxWeakRef<ModelListCtrl> command_list;
    wxChoice* player_combo = nullptr;
    // The page's own copy of the last update's actions, and that replay's version code.
    ActionCopy actions;
    int game_version = 111;

private:
    // The three lists show one player.
    void show_player(int player);
    void empty_lists();

    // The rows of the three lists; the action rows point into `actions`.
    ActionListModel action_rows;
    TableModel reason_rows;
    TableModel command_rows;
};

}  // namespace vantora
