// The Trends page in the main window, on a library of the shared classic replays and on an empty one.

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include "app/main_window.h"
#include "store/list_replay_files.h"
#include "store/settings.h"
#include "tests/gui/gui_test_support.h"
#include "views/trends_model.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a real MainWindow on a fresh temporary home, so a test starts with
// an empty library, the Trends page in front and its first fill finished. A test that wants games
// updates window_->library itself and then calls refill(), because the lists are read only once
// the page has caught up.
class TrendsViewTest : public testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body but still run TearDown. The wait on
    // refilling() keeps a test from reading the lists while the first fill is under way.
    void SetUp() override {
        window_.emplace(home_.path() / "rodevedo.dat", home_.path() / "library.db");
        ASSERT_TRUE(window_->create());
        window_->hwnd->Show();
        ASSERT_TRUE(window_->tab_host.select_page(page().hwnd));
        ASSERT_TRUE(test::pump_until([&] { return !page().refilling(); }));
        test::pump_events();
    }

    // Reads the library again and waits until the page shows it.
    void refill() {
        page().refill();
        // The refill must still be running when the call returns; otherwise the wait below would
        // end at once and prove nothing.
        EXPECT_TRUE(page().refilling());
        // An ASSERT in a helper returns from the helper only, so after a timeout the calling test
        // goes on with whatever the page shows.
        ASSERT_TRUE(test::pump_until([&] { return !page().refilling(); }, std::chrono::seconds(20)));
        test::pump_events();
    }
    // The window may be absent when SetUp failed early, hence the check. The settings go back
    // last, after the destruction and its pending events, so that changes made while the window
    // closes are undone too.
    void TearDown() override {
        if (window_ && window_->hwnd != nullptr) window_->hwnd->Destroy();
        test::pump_events();
        settings = saved_settings_;
    }

    TrendsView& page() { return window_->trends_view; }

    // Texts of one column from the top row down, in UTF-8 so that they compare directly with the
    // library's strings.
    static std::vector<std::string> column(const wxListCtrl* list, int column) {
        std::vector<std::string> texts;
        for (long row = 0; row < list->GetItemCount(); ++row) texts.push_back(list->GetItemText(row, column).utf8_string());
        return texts;
    }
    // The search starts before the first row; the result is -1 when no row is selected.
    static long selected_row(const wxListCtrl* list) { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

    test::TemporaryHome home_;
    // The tests change the program's settings record; each gets it back as it was.
    Settings saved_settings_ = settings;
    // Built in SetUp because it needs paths inside home_. Members are destroyed in reverse order,
    // so the window goes before the folder that holds its files.
    std::optional<MainWindow> window_;
};

TEST_F(TrendsViewTest, AnEmptyLibraryAsksForTheReplayFolder) {
    EXPECT_EQ(page().status_line->GetLabel().utf8_string(),
              "No games yet: choose your replay folder on the Browser page and press Refresh");
    EXPECT_EQ(page().player_list->GetItemCount(), 0);
    EXPECT_EQ(page().game_list->GetItemCount(), 0);
    EXPECT_TRUE(page().plot.legend.empty());
    // The page sits after the Browser and before About.
    const wxNotebook* tabs = window_->tab_host.tab_hwnd;
    ASSERT_NE(tabs, nullptr);
    const int at = tabs->FindPage(page().hwnd);
    // FindPage gives -1 for a page that is not in the notebook, and the lookup at `at - 1` below
    // needs a page to the left.
    ASSERT_GT(at, 0);
    EXPECT_EQ(tabs->GetPageText(at), "Trends");
    EXPECT_EQ(tabs->GetPageText(at - 1), "Browser");
    EXPECT_EQ(tabs->GetPageText(at + 1), "About");
}

TEST_F(TrendsViewTest, TheSharedReplaysPlayersTheirGamesAndOpeningOne) {
    const fs::path legacy = fs::path(VANTORA_REPLAYS_DIR) / "legacy";
    std::vector<std::string> files;
    // This list only decides whether to skip; the library reads the folder on its own in update().
    list_replay_files(legacy.string(), true, files);
    if (files.empty()) GTEST_SKIP() << "no classic replays in " << legacy;
    ReplayLibrary& library = window_->library;
    library.update({legacy.string()}, true, 4);
    refill();

    const LibraryStatus status = library.status();
    EXPECT_EQ(page().status_line->GetLabel().utf8_string(), trends_status_text(status.games, status.players));
    const std::vector<PlayerRow> players = library.players();
    ASSERT_FALSE(players.empty());
    const std::vector<std::string> shown = column(page().player_list, 0);
    std::set<std::string> expected;
    for (const PlayerRow& player : players) expected.insert(player.name);
    // Sets ignore the order of the rows but also hide repeats: rows A, A, B would equal players A,
    // B. The size check that follows catches that, 3 against 2.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), expected);
    EXPECT_EQ(shown.size(), players.size());
    // The user, the name of the most games, is selected at start.
    ASSERT_GE(selected_row(page().player_list), 0);
    EXPECT_EQ(shown[static_cast<std::size_t>(selected_row(page().player_list))], players.front().name);

    // Choosing another player: the plot and the game list hold that player's games of 5 minutes and more.
    const std::size_t row = shown.size() > 1 ? 1 : 0;
    page().player_list->SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    test::pump_events();
    const std::string& name = shown[row];
    EXPECT_EQ(page().selected_player, name);
    std::size_t long_games = 0;
    // Counted from the library rather than from the page, to have an independent figure. The limit
    // is inclusive: a game of exactly minimum_game_seconds counts.
    for (const TrendRow& game : library.trend(name)) long_games += game.length >= minimum_game_seconds ? 1 : 0;
    EXPECT_EQ(page().game_list->GetItemCount(), static_cast<long>(long_games));
    // The plot has one dot for each listed game, so it must follow the same filter as the list.
    EXPECT_EQ(page().plot.series[trend_apm_dots].points.size(), long_games);
    // Clearing the box brings every game of the player.
    page().long_games_box->SetValue(false);
    // SetValue on a checkbox sends no event, so the click is made up by hand. ProcessWindowEvent
    // runs the handlers before it returns, which is why no events are pumped here.
    wxCommandEvent toggled(wxEVT_CHECKBOX, page().long_games_box->GetId());
    toggled.SetEventObject(page().long_games_box);
    page().long_games_box->ProcessWindowEvent(toggled);
    EXPECT_EQ(page().game_list->GetItemCount(), static_cast<long>(library.trend(name).size()));

    // A double click on a game opens it: the window's title names it.
    ASSERT_GT(page().game_list->GetItemCount(), 0);
    // A list row is not an index into trend.games; game_rows translates it. The path is taken
    // before the activation, while the page still shows this player.
    const std::string path = page().trend.games[page().game_rows[0]].path;
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, page().game_list->GetId());
    activated.SetEventObject(page().game_list);
    activated.m_itemIndex = 0;
    page().game_list->ProcessWindowEvent(activated);
    test::pump_events();
    EXPECT_EQ(window_->hwnd->GetLabel().utf8_string(), "Vantora: " + path);
    EXPECT_EQ(window_->tab_host.current_page, &window_->statistics_view);
}

TEST_F(TrendsViewTest, FindPlayerAndColumnClicksKeepTheSortInTheSettings) {
    const fs::path legacy = fs::path(VANTORA_REPLAYS_DIR) / "legacy";
    std::vector<std::string> files;
    list_replay_files(legacy.string(), true, files);
    if (files.empty()) GTEST_SKIP() << "no classic replays in " << legacy;
    window_->library.update({legacy.string()}, true, 4);
    refill();
    const std::string first = column(page().player_list, 0).front();
    const std::string part = fold_case(first.substr(0, 2));
    // Unlike the checkbox, a text control sends its change event from SetValue, so the filter
    // needs no handmade event. The match ignores case and may lie anywhere in the name, so both
    // sides are folded before the comparison.
    page().find_box->SetValue(wxString::FromUTF8(first.substr(0, 2)));
    for (const std::string& name : column(page().player_list, 0)) EXPECT_NE(fold_case(name).find(part), std::string::npos) << name;

    // Sends a header click for the given column; its handlers have finished when the lambda
    // returns, so the settings can be checked straight away.
    const auto click = [&](int column_index) {
        wxListEvent clicked(wxEVT_LIST_COL_CLICK, page().player_list->GetId());
        clicked.SetEventObject(page().player_list);
        clicked.m_col = column_index;
        page().player_list->ProcessWindowEvent(clicked);
    };
    click(0);
    EXPECT_EQ(settings.trends_sort_column, 0u);
    EXPECT_TRUE(settings.trends_sort_ascending);
    const std::vector<std::string> ascending = column(page().player_list, 0);
    // A second click on the same column only turns the direction round: rows A, B, C must become
    // C, B, A, still under the filter typed above.
    click(0);
    EXPECT_FALSE(settings.trends_sort_ascending);
    EXPECT_EQ(column(page().player_list, 0), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    click(3);
    EXPECT_EQ(settings.trends_sort_column, 3u);
    EXPECT_FALSE(settings.trends_sort_ascending);
}

}  // namespace
}  // namespace vantora
