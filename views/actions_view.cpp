#include "views/actions_view.h"

#include <algorithm>
#include <array>

#include "replay/replay.h"
#include "ui/child_size.h"
#include "ui/display_text.h"
#include "ui/list_columns.h"

namespace vantora {

namespace {

constexpr int player_combo_id = 1033;
constexpr int action_list_host_id = 1034;
constexpr int reason_list_id = 1039;
constexpr int command_list_id = 1040;
constexpr int action_list_id = 4096;

constexpr std::array<ListColumn, action_column_count> action_columns{{
    {"Time", 100},
    {"Action", 250},
    {"Invalidation Reason", 200},
    {"Inv.Step", 60},
    {"Battlefield?", 30},
    {"Group Index", 30},
    {"Building?", 30},
}};
constexpr std::array<ListColumn, 3> reason_columns{{{"Reason", 150}, {"Invalidated", 70}, {"Reason %", 70}}};
constexpr std::array<ListColumn, 5> command_columns{{{"Action", 120}, {"Total", 50}, {"%", 50}, {"Valid", 50}, {"%", 50}}};

}  // namespace

void add_columns(ModelListCtrl* list, std::span<const ListColumn> columns) {
    if (list != nullptr) add_list_columns(*list, columns);
}

// A list shows its model's new rows from the top, with nothing of the previous rows selected:
// emptied first, it forgets its selection (DeleteAllItems would do the same at twenty times the
// cost). Scrolling lays the list out at once, so it is done only when the list is not at its top.
void show_rows(ModelListCtrl* list) {
    if (list == nullptr) return;
    list->SetItemCount(0);
    list->refresh_rows();
    if (list->GetItemCount() > 0 && list->GetTopItem() > 0) list->EnsureVisible(0);
}

// Whatever is left of a small page after the margins, a list keeps the room its scroll bars need.
void place(wxWindow* window, int x, int y, int width, int height) { place_child(*window, wxRect(x, y, width, height)); }

std::optional<std::uint32_t> row_text_colour(std::uint32_t colour) {
    if (colour == effective_colour) return std::nullopt;
    return colour;
}

std::string TableModel::text(std::size_t row, int column) const {
    const std::vector<std::string>& cells = rows[row];
    return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                                           : std::string();
}

bool offer_players(wxChoice* combo, std::span<const PlayerChoice> choices) {
    combo->Clear();
    for (const PlayerChoice& choice : choices) combo->Append(display_text(choice.text), new SlotData(choice.slot));
    if (choices.empty()) return false;
    combo->SetSelection(0);
    return true;
}

std::optional<int> picked_slot(const wxChoice* combo) {
    const int selection = combo->GetSelection();
    if (selection == wxNOT_FOUND) return std::nullopt;
    const auto* data = dynamic_cast<const SlotData*>(combo->GetClientObject(static_cast<unsigned>(selection)));
    if (data == nullptr) return std::nullopt;
    return data->slot;
}

void detach_models(std::initializer_list<ModelListCtrl*> lists) {
    for (ModelListCtrl* list : lists) {
        if (list != nullptr) list->set_model(nullptr);
    }
}

ActionsView::~ActionsView() { detach_models({action_list.get(), reason_list.get(), command_list.get()}); }

bool ActionsView::on_init_dialog(wxWindow*) {
    action_list_host = control<ColoredListHost>(action_list_host_id);
    reason_list = control<ModelListCtrl>(reason_list_id);
    command_list = control<ModelListCtrl>(command_list_id);
    player_combo = control<wxChoice>(player_combo_id);
    if (action_list_host != nullptr) {
        // Rows are selected whole in a report list of this toolkit; no style asks for it.
        action_list = action_list_host->create_list(
            action_list_id, wxLC_REPORT | wxLC_NO_SORT_HEADER | wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
        action_list->set_model(&action_rows);
    }
    if (reason_list != nullptr) reason_list->set_model(&reason_rows);
    if (command_list != nullptr) command_list->set_model(&command_rows);
    add_columns(action_list.get(), action_columns);
    add_columns(reason_list.get(), reason_columns);
    add_columns(command_list.get(), command_columns);
    return true;
}

void ActionsView::on_size(wxWindow*, int, int width, int height) {
    if (player_combo == nullptr || command_list == nullptr || reason_list == nullptr || action_list_host == nullptr) {
        return;
    }
    // The lists start below the closed combo, in page client coordinates.
    const wxRect combo = player_combo->GetRect();
    const int top = combo.y + combo.height;
    const int page_width = width;
    const int page_height = height - top;
    const int table_width = (page_width - 30) / 2;
    const int table_height = (page_height - 30) / 3;
    place(command_list, 10, top + 10, table_width, table_height);
    place(reason_list, table_width + 20, top + 10, page_width - table_width - 30, table_height);
    // The host then stretches the action list over itself.
    place(action_list_host, 10, top + table_height + 20, page_width - 20, page_height - table_height - 30);
}

void ActionsView::on_command(wxWindow*, int id, wxWindow*, int code) {
    if (id != player_combo_id || code != CBN_SELCHANGE || player_combo == nullptr) return;
    if (const std::optional<int> slot = picked_slot(player_combo)) show_player(*slot);
}

void ActionsView::update(const Replay& replay) {
    // The rows point into the old copy, so they go before it does.
    action_rows.rows.clear();
    show_rows(action_list.get());
    actions.assign(replay);
    game_version = replay.game_version();
    fill_player_combo(player_choices(replay));
}

void ActionsView::fill_player_combo(std::span<const PlayerChoice> choices) {
    if (player_combo == nullptr) return;
    if (offer_players(player_combo, choices)) {
        show_player(choices.front().slot);
    } else {
        empty_lists();
    }
}

void ActionsView::fill_action_list(int player) {
    action_rows.rows.show(actions.player_actions(player), game_version);
    show_rows(action_list.get());
}

void ActionsView::fill_reason_list(int player) {
    reason_rows.rows = reason_table(actions.actions(), player);
    show_rows(reason_list.get());
}

void ActionsView::fill_command_list(int player) {
    command_rows.rows = command_table(actions.actions(), player, game_version);
    show_rows(command_list.get());
}

void ActionsView::show_player(int player) {
    fill_action_list(player);
    fill_reason_list(player);
    fill_command_list(player);
}

void ActionsView::empty_lists() {
    action_rows.rows.clear();
    reason_rows.rows.clear();
    command_rows.rows.clear();
    for (ModelListCtrl* list : {action_list.get(), reason_list.get(), command_list.get()}) show_rows(list);
}

}  // namespace vantora
