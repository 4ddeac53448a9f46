/*
 * Connects the page's controls to the model. refill reads the players and the status on a worker
 * thread and hands them back through CallAfter; show_library then settles on a player,
 * select_player loads that player's games, and refilter_games rebuilds the trend, the plot and the
 * tables. The lists fetch their cells through callbacks that read this object's members, so new
 * data is followed by refresh_rows. The worker uses both this object and its window, so it is
 * joined before either goes away.
 */
#include "views/trends_view.h"

#include <algorithm>
#include <ctime>
#include <span>
#include <tuple>

#include <wx/listctrl.h>
#include <wx/settings.h>

#include "store/settings.h"
#include "ui/child_size.h"
#include "ui/display_text.h"
#include "ui/list_columns.h"
#include "views/actions_view.h"

namespace vantora {
namespace {

// Widths in pixels of the templates' font, scaled to the font in use as every list's are.
constexpr ListColumn player_columns[] = {{"Player", 78}, {"Games", 39}, {"Race", 30},
                                         {"APM", 30},    {"EAPM", 33},  {"Last game", 66}};
constexpr ListColumn matchup_columns[] = {{"Matchup", 51}, {"Games", 39}, {"APM", 33}, {"EAPM", 36}, {"Redundancy", 72}};
constexpr ListColumn map_columns[] = {{"Map", 90}, {"Games", 39}, {"APM", 33}, {"EAPM", 36}};
constexpr ListColumn game_columns[] = {{"Date", 60},   {"Map", 120}, {"Matchup", 51}, {"Opponents", 150},
                                       {"Length", 42}, {"APM", 33},  {"EAPM", 36}};

constexpr int margin = 10;
constexpr int gap = 6;

// The pixels of the points a tooltip or a double click finds a game by.
constexpr int pick_radius = 6;

std::uint32_t clock_now() { return static_cast<std::uint32_t>(std::time(nullptr)); }

// Only the row that was selected is cleared: clearing every row of a long virtual list costs a
// keystroke in the search more than the search itself.
void select_row(ModelListCtrl* list, long row) {
    const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // This also covers -1 on both sides, with nothing selected and nothing to select. A row that
    // is already selected is not scrolled into view again.
    if (selected == row) return;
    if (selected >= 0) list->SetItemState(selected, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row < 0) return;
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(row);
}

}  // namespace

std::string TrendGraphControl::format_x_label(double value) const { return trend_x_label(games, value); }

std::string TrendGraphControl::format_y_label(double value) const { return format_count_label(value); }

// Destroying a std::thread that is still joinable ends the program, so the join comes first. The
// lists were given pointers to row models that are members here, hence the detaching before those
// members are gone.
TrendsView::~TrendsView() {
    if (reader_.joinable()) reader_.join();
    detach_models({player_list.get(), matchup_table.get(), map_table.get(), game_list.get()});
}

bool TrendsView::on_init_dialog(wxWindow*) {
    find_box = control<wxTextCtrl>(1201);
    matchup_combo = control<wxChoice>(1202);
    period_combo = control<wxChoice>(1203);
    long_games_box = control<wxCheckBox>(1204);
    player_list = control<ModelListCtrl>(1205);
    placeholder = control<wxWindow>(1206);
    matchup_table = control<ModelListCtrl>(1207);
    map_table = control<ModelListCtrl>(1208);
    game_list = control<ModelListCtrl>(1209);
    status_line = control<wxStaticText>(1210);

    // The items are added in the order of the enum, because filter() casts the selected index
    // straight to MatchupChoice. The period combo below follows the same rule.
    if (matchup_combo != nullptr) {
        for (const char* text : matchup_choice_texts) matchup_combo->Append(text);
        matchup_combo->SetSelection(0);
    }
    if (period_combo != nullptr) {
        for (const char* text : period_choice_texts) period_combo->Append(text);
        period_combo->SetSelection(0);
    }
    if (long_games_box != nullptr) long_games_box->SetValue(true);
    // Every keystroke searches at once.
    if (find_box != nullptr) find_box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { find_players(); });

    // The callbacks capture `this` and read the members at the time of the call, so they stay
    // valid when trend or game_rows is replaced.
    player_rows_.count = [this] { return players.size(); };
    player_rows_.cell = [this](std::size_t row, int column) { return players.text(row, static_cast<PlayerColumn>(column)); };
    matchup_rows_.count = [this] { return trend.matchups.size(); };
    matchup_rows_.cell = [this](std::size_t row, int column) { return group_text(trend.matchups[row], column); };
    map_rows_.count = [this] { return trend.maps.size(); };
    map_rows_.cell = [this](std::size_t row, int column) { return group_text(trend.maps[row], column); };
    game_rows_model_.count = [this] { return game_rows.size(); };
    // There are two steps: the list row picks a position from game_rows, and that position picks
    // the game. Sorting the list therefore leaves trend.games, and with it the plot, unchanged.
    game_rows_model_.cell = [this](std::size_t row, int column) {
        return game_text(trend.games[game_rows[row]], static_cast<GameColumn>(column));
    };

    const std::tuple<ModelListCtrl*, TrendsRows*, std::span<const ListColumn>> lists[] = {
        {player_list, &player_rows_, player_columns},
        {matchup_table, &matchup_rows_, matchup_columns},
        {map_table, &map_rows_, map_columns},
        {game_list, &game_rows_model_, game_columns}};
    for (const auto& [list, rows, columns] : lists) {
        if (list == nullptr) continue;
        add_list_columns(*list, columns);
        list->set_model(rows);
    }
    if (player_list != nullptr) {
        player_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { on_player_selected(event.GetIndex()); });
    }

    plot.hover_text = [this](Pixel at) { return point_text(at); };
    plot.double_clicked = [this](Pixel at) {
        // A point's index is its game's position in trend.games, so it goes to open_game directly
        // and not through game_rows.
        if (const auto hit = hit_point(plot.series, plot.layout, at, pick_radius)) open_game(hit->point);
    };
    if (placeholder != nullptr && plot.create(placeholder)) {
        plot.hwnd->SetSize(wxRect(placeholder->GetClientSize()));
        plot.hwnd->Show();
    }
    // A stored number past the last column is cut to 5, the last game, so that the cast gives a
    // real column. The sort is set before refill, and assign then applies it to the players that
    // arrive.
    const auto column = std::min<std::uint32_t>(settings.trends_sort_column, player_column_count - 1);
    players.sort(static_cast<PlayerColumn>(column), settings.trends_sort_ascending);
    refill();
    return true;
}

void TrendsView::on_size(wxWindow*, int, int width, int height) {
    if (player_list == nullptr || placeholder == nullptr || matchup_table == nullptr || map_table == nullptr ||
        game_list == nullptr || status_line == nullptr || find_box == nullptr) {
        return;
    }
    // A page smaller than the margins gives empty controls rather than negative sizes.
    const auto clamp = [](int value) { return std::max(value, 0); };
    // GetBottom is the last pixel row inside the box, so one more is the first free row.
    const int top = find_box->GetRect().GetBottom() + 1 + gap;
    const int status_height = status_line->GetBestSize().y;
    const int status_top = height - margin - status_height;
    status_line->SetSize(margin, status_top, clamp(width - 2 * margin), status_height);

    const int inner = clamp(width - 2 * margin);
    const int body = clamp(status_top - gap - top);
    // With a body of 500 the upper part gets 300, of which the tables take 100 and the plot 194
    // after the gap; the game list gets the remaining 194.
    const int upper = body * 3 / 5;
    // The player list is as wide as its columns and a scroll bar, within a third to a half.
    int columns_width = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, player_list), 16) + 4;
    for (const ListColumn& column : player_columns) columns_width += column_width(*player_list, column);
    // With an inner width of 900, columns needing 250 give 300, columns needing 380 give 380, and
    // columns needing 600 give 450.
    const int left_width = std::min(inner / 2, std::max(inner / 3, columns_width));
    const int right_x = margin + left_width + gap;
    const int right_width = clamp(inner - left_width - gap);
    const int table_height = clamp(std::min(upper / 3, 130));
    const int plot_height = clamp(upper - table_height - gap);

    // The lists keep the room their scroll bars need, whatever is left of a small page.
    place_child(*player_list, wxRect(margin, top, left_width, upper));
    place_child(*placeholder, wxRect(right_x, top, right_width, plot_height));
    // The map table takes what the matchup table leaves, so an odd pixel is not lost: a right
    // width of 507 gives 250 and 251 around the gap.
    const int half = clamp((right_width - gap) / 2);
    place_child(*matchup_table, wxRect(right_x, top + plot_height + gap, half, table_height));
    place_child(*map_table, wxRect(right_x + half + gap, top + plot_height + gap, clamp(right_width - half - gap), table_height));
    place_child(*game_list, wxRect(margin, top + upper + gap, inner, clamp(body - upper - gap)));
}

void TrendsView::on_command(wxWindow*, int, wxWindow* control, int) {
    if (control == nullptr) return;
    // The filters work on the games already loaded, so the library is not read again.
    if (control == matchup_combo || control == period_combo || control == long_games_box) refilter_games();
}

long TrendsView::on_notify(wxWindow*, int, const NotifyHeader& header) {
    if (header.from == nullptr) return 0;
    if (header.code == LVN_COLUMNCLICK) {
        if (header.from == player_list) sort_players(header.column);
        if (header.from == game_list) sort_games(header.column);
    } else if (header.code == LVN_ITEMACTIVATE && header.from == game_list && header.item >= 0 &&
               static_cast<std::size_t>(header.item) < game_rows.size()) {
        // The list reports a row of its own order, which game_rows turns into the position
        // open_game expects.
        open_game(game_rows[static_cast<std::size_t>(header.item)]);
    }
    return 0;
}

// A wxChoice without a selection returns -1, and 0 is the "all" item; both keep the default, so
// only larger indices are cast. A page without the check box behaves as if it were ticked.
TrendsFilter TrendsView::filter() const {
    TrendsFilter chosen;
    if (matchup_combo != nullptr && matchup_combo->GetSelection() > 0) {
        chosen.matchup = static_cast<MatchupChoice>(matchup_combo->GetSelection());
    }
    if (period_combo != nullptr && period_combo->GetSelection() > 0) {
        chosen.period = static_cast<PeriodChoice>(period_combo->GetSelection());
    }
    chosen.long_games_only = long_games_box == nullptr || long_games_box->GetValue();
    return chosen;
}

// Waits for a read in progress. reader_ is no longer joinable afterwards, so the destructor's own
// test skips it.
void TrendsView::on_destroy(wxWindow*) {
    if (reader_.joinable()) reader_.join();
}

void TrendsView::refill() {
    // Without a library or a window there is nothing to read or to post to, so the page is emptied
    // at once.
    if (library == nullptr || hwnd == nullptr) {
        show_library({});
        return;
    }
    // One read at a time; a refill asked for during one waits for it, and only the last is shown.
    if (reader_.joinable()) reader_.join();
    // Raised here and lowered in the CallAfter callback, which runs in the event loop, so the
    // worker itself never touches the counter. After two quick refills the first callback takes it
    // from 2 to 1 and drops its rows; the second reaches 0 and shows them.
    ++refills_pending_;
    wxWindow* window = hwnd;
    // The file is taken before the thread starts, and the worker opens its own ReplayLibrary on
    // it, so it does not use `library` alongside the window.
    reader_ = std::thread([this, window, file = library->file()] {
        LibraryRows rows;
        {
            const ReplayLibrary reader(file);
            rows = {reader.players(), reader.status()};
        }
        // The window lives until its destruction has waited for this thread.
        window->CallAfter([this, rows = std::move(rows)]() mutable {
            if (--refills_pending_ == 0) show_library(std::move(rows));
        });
    });
}

void TrendsView::show_library(LibraryRows rows) {
    players.assign(std::move(rows.players));
    if (status_line != nullptr) {
        status_line->SetLabel(display_text(trends_status_text(rows.status.games, rows.status.players)));
    }
    if (player_list != nullptr) player_list->refresh_rows();
    // Keeps the player chosen before the refill as long as the list still shows that name, and
    // otherwise falls back to the one with the most games. In an empty library that is "", which
    // makes select_player clear the games.
    std::string chosen = selected_player;
    if (chosen.empty() || !players.find_row(chosen)) {
        chosen = players.user();
    }
    select_player(chosen);
}

void TrendsView::select_player(const std::string& name) {
    selected_player = name;
    // An empty name or a missing library gives no games, and the calls below then empty the page
    // in the usual way.
    player_games = library != nullptr && !name.empty() ? library->trend(name) : std::vector<TrendRow>{};
    show_selected_player();
    refilter_games();
}

void TrendsView::refilter_games() {
    // When `now` is set it takes the place of the system clock for the period filter.
    trend = player_trend(player_games, filter(), now ? now() : clock_now());
    // game_rows holds positions in trend.games, so it has to be rebuilt whenever trend is; old
    // positions could lie past the end.
    game_rows = game_order(trend.games, game_sort, games_ascending);
    TrendPlot shown = trend_plot(trend);
    plot.series = std::move(shown.series);
    plot.legend = std::move(shown.legend);
    // The x labels look up their dates in these games by position, so they must change together
    // with the series.
    plot.games = trend.games;
    plot.set_range(shown.range, true);
    for (ModelListCtrl* list : {matchup_table, map_table, game_list}) {
        if (list != nullptr) list->refresh_rows();
    }
}

void TrendsView::find_players() {
    if (find_box == nullptr) return;
    players.find(text_bytes(find_box->GetValue()));
    if (player_list != nullptr) player_list->refresh_rows();
    // The search changes only the list. A player it hides stays chosen, with plot and tables as
    // they were, and the list merely shows no selection until the name is back.
    show_selected_player();
}

void TrendsView::sort_players(int column) {
    if (column < 0 || column >= player_column_count) return;
    const auto chosen = static_cast<PlayerColumn>(column);
    // A new column starts with the larger values first, except for the names.
    const bool ascending = chosen == players.column() ? !players.ascending() : chosen == PlayerColumn::player;
    players.sort(chosen, ascending);
    settings.trends_sort_column = static_cast<std::uint32_t>(column);
    settings.trends_sort_ascending = ascending;
    if (player_list != nullptr) player_list->refresh_rows();
    // The list's selection belongs to a row number, and the sort has moved the player to another
    // row, so it is set again.
    show_selected_player();
}

void TrendsView::sort_games(int column) {
    if (column < 0 || column >= game_column_count) return;
    const auto chosen = static_cast<GameColumn>(column);
    // A second click on the same column turns the order round. A first click sorts ascending,
    // except by date, which starts with the newest game.
    games_ascending = chosen == game_sort ? !games_ascending : chosen != GameColumn::date;
    game_sort = chosen;
    game_rows = game_order(trend.games, game_sort, games_ascending);
    if (game_list != nullptr) game_list->refresh_rows();
}

void TrendsView::open_game(std::size_t index) {
    if (index >= trend.games.size() || open_callback == nullptr) return;
    // A copy: opening refills the pages, this one too when the library changes.
    const std::string path = trend.games[index].path;
    open_callback(open_context, path);
}

// Uses the same radius as the double click, so the tooltip describes the game that a double click
// there would open.
std::string TrendsView::point_text(Pixel at) const {
    const auto hit = hit_point(plot.series, plot.layout, at, pick_radius);
    if (!hit || hit->point >= trend.games.size()) return {};
    return trend_point_text(trend.games[hit->point]);
}

void TrendsView::show_selected_player() {
    if (player_list == nullptr) return;
    const std::optional<std::size_t> row = players.find_row(selected_player);
    // Setting the state from code raises the selection event too. The flag makes
    // on_player_selected ignore it, so moving the highlight does not load a player.
    selecting_ = true;
    select_row(player_list, row ? static_cast<long>(*row) : -1);
    selecting_ = false;
}

void TrendsView::on_player_selected(long row) {
    if (selecting_ || row < 0 || static_cast<std::size_t>(row) >= players.size()) return;
    const std::string& name = players.row(static_cast<std::size_t>(row)).name;
    // Selecting the current player again costs no library read. `name` refers into the player
    // list, which select_player does not change.
    if (name != selected_player) select_player(name);
}

}  // namespace vantora
