/*
 * Connects the Build page's controls to its three list models. A new replay is copied first, then
 * its chat is shown and its first player chosen; picking another player recomputes the build order
 * and hotkey table from that copy. A filter change works on the build order already held. After
 * each change of a model its list is told to show its rows again.
 */
#include "views/build_view.h"

#include <algorithm>
#include <array>

#include "replay/replay.h"

namespace vantora {

namespace {

constexpr int player_combo_id = 1041;
constexpr int hide_ineffective_id = 1042;
constexpr int up_to_combo_id = 1043;
constexpr int build_list_id = 1044;
constexpr int hotkey_list_id = 1045;
constexpr int chat_list_id = 1046;

constexpr std::array<ListColumn, build_column_count> build_columns{{
    {"Time", 60},
    {"Kind", 55},
    {"What", 180},
    {"Invalidation Reason", 120},
}};
constexpr std::array<ListColumn, 5> hotkey_columns{
    {{"Group", 50}, {"Assign", 55}, {"Add", 45}, {"Select", 55}, {"First use", 70}}};
constexpr std::array<ListColumn, 3> chat_columns{{{"Time", 70}, {"Player", 110}, {"Text", 300}}};

}  // namespace

BuildView::~BuildView() { detach_models({build_list.get(), hotkey_list.get(), chat_list.get()}); }

bool BuildView::on_init_dialog(wxWindow*) {
    player_combo = control<wxChoice>(player_combo_id);
    hide_ineffective = control<wxCheckBox>(hide_ineffective_id);
    up_to_combo = control<wxChoice>(up_to_combo_id);
    build_list = control<ModelListCtrl>(build_list_id);
    hotkey_list = control<ModelListCtrl>(hotkey_list_id);
    chat_list = control<ModelListCtrl>(chat_list_id);
    // Items are added in the order of the limits table, so the combo's selection number is also
    // the index that the filter looks up.
    if (up_to_combo != nullptr) {
        for (const TimeLimit& limit : time_limits) up_to_combo->Append(limit.text);
        up_to_combo->SetSelection(static_cast<int>(default_time_limit));
    }
    // The lists get pointers to models that are members of this page, so the models have to be
    // detached before the page goes.
    if (build_list != nullptr) build_list->set_model(&build_rows);
    if (hotkey_list != nullptr) hotkey_list->set_model(&hotkey_rows);
    if (chat_list != nullptr) chat_list->set_model(&chat_rows);
    add_columns(build_list.get(), build_columns);
    add_columns(hotkey_list.get(), hotkey_columns);
    add_columns(chat_list.get(), chat_columns);
    return true;
}

void BuildView::on_size(wxWindow*, int, int width, int height) {
    // Size events can arrive before the controls exist or after a list's window is gone; the
    // layout needs all six, so it then does nothing.
    if (player_combo == nullptr || hide_ineffective == nullptr || up_to_combo == nullptr || build_list == nullptr ||
        hotkey_list == nullptr || chat_list == nullptr) {
        return;
    }
    // The lists start below the filters, in page client coordinates.
    const wxRect filters = hide_ineffective->GetRect().Union(up_to_combo->GetRect());
    const int top = filters.y + filters.height;
    const int page_height = height - top;
    // The build order's names are the longest texts of the page: its list takes the larger share.
    const int list_width = (width - 30) * 11 / 20;
    // Margins and gaps are 10 pixels. A page 830 wide and 430 high below the filters gives a build
    // list 440 wide, right-hand lists 360 wide, and 200 pixels of height to each of those two.
    const int table_height = (page_height - 30) / 2;
    place(build_list, 10, top + 10, list_width, page_height - 20);
    place(hotkey_list, list_width + 20, top + 10, width - list_width - 30, table_height);
    // The chat takes the height that is left, so the pixel lost by halving an odd number goes to
    // it.
    place(chat_list, list_width + 20, top + table_height + 20, width - list_width - 30,
          page_height - table_height - 30);
}

void BuildView::on_command(wxWindow*, int id, wxWindow*, int code) {
    const bool filter_changed =
        (id == hide_ineffective_id && code == BN_CLICKED) || (id == up_to_combo_id && code == CBN_SELCHANGE);
    if (filter_changed) {
        // The player's build order stays; only the rows picked from it change.
        build_rows.rows.filter(filter());
        show_rows(build_list.get());
        return;
    }
    if (id != player_combo_id || code != CBN_SELCHANGE || player_combo == nullptr) return;
    // Without a picked slot the lists keep the player they show.
    if (const std::optional<int> slot = picked_slot(player_combo)) show_player(*slot);
}

void BuildView::update(const Replay& replay) {
    // The copy has to be renewed first, since showing a player reads its actions from it.
    actions.assign(replay);
    // The chat belongs to the whole game, so it is filled even when there is no player to choose.
    chat_rows.rows = chat_table(replay);
    show_rows(chat_list.get());
    if (player_combo == nullptr) return;
    const std::vector<PlayerChoice> choices = player_choices(replay);
    // The front choice is read only after the players were offered successfully; otherwise the
    // player lists are emptied, so that nothing of the previous replay stays.
    if (offer_players(player_combo, choices)) {
        show_player(choices.front().slot);
    } else {
        empty_lists();
    }
}

BuildFilter BuildView::filter() const {
    // Starts from the defaults, ineffective items hidden and a limit of 600 seconds, which stand
    // wherever a control is missing or has no selection.
    BuildFilter chosen;
    if (hide_ineffective != nullptr) chosen.hide_ineffective = hide_ineffective->IsChecked();
    if (up_to_combo != nullptr) {
        const int selection = up_to_combo->GetSelection();
        if (selection != wxNOT_FOUND) chosen.up_to_seconds = time_limits[static_cast<std::size_t>(selection)].seconds;
    }
    return chosen;
}

void BuildView::show_player(int player) {
    const std::span<const Action* const> list = actions.player_actions(player);
    build_rows.rows.show(build_order(list), filter());
    hotkey_rows.rows = hotkey_table(hotkey_usage(list));
    show_rows(build_list.get());
    show_rows(hotkey_list.get());
}

void BuildView::empty_lists() {
    // The chat is left alone here, because it does not depend on a player.
    build_rows.rows.clear();
    hotkey_rows.rows.clear();
    for (ModelListCtrl* list : {build_list.get(), hotkey_list.get()}) show_rows(list);
}

}  // namespace vantora
