// The Browser page inside a frame, with an open callback and dialogs of the test's own.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>

#include "views/browser_view.h"
#include "store/catalog_order.h"
#include "store/list_replay_files.h"
#include "store/replay_library.h"
#include "store/settings.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/file_fixtures.h"
#include "tests/support/replay_builder.h"

namespace vantora {
namespace {

namespace fs = std::filesystem;

// Player 0 is a Terran and player 1 a Zerg, so "Ann" and "Bo" show as "Ann (T), Bo (Z)" when races
// are on. The time goes into the replay as its creation time, and the players, map and time are
// all that differ between the replays the tests build.
std::string built_replay(std::string_view map, std::string_view first, std::string_view second, std::uint32_t time) {
    return test::ReplayBuilder()
        .map(map)
        .creation_time(time)
        .player(0, first, test::race_terran)
        .player(1, second, test::race_zerg)
        .commands(test::CommandBlocks().block(16, {0x00, 0x1A, 0x00}).bytes())
        .str();
}

// Makes a catalogue entry directly, with no replay behind it, so a path such as /r/a.rep need not
// exist on disk. Fields not set here keep the defaults of CatalogEntry.
CatalogEntry entry(std::string path, std::string map, std::uint32_t time, std::vector<CatalogPlayer> players) {
    CatalogEntry e;
    e.path = std::move(path);
    e.map_name = std::move(map);
    e.creation_time = time;
    e.players = std::move(players);
    return e;
}

// What the page asked of the dialogs, and the answers it gets.
struct DialogLog {
    struct Box {
        std::string text;
        std::string caption;
        long style;
    };
    std::vector<Box> boxes;
    // Given only to boxes with yes or no buttons. A box without them, such as the report after a
    // scan, gets wxOK whatever stands here.
    int answer = wxYES;
    std::vector<FolderRequest> folder_requests;
    // Empty stands for a dialog left without a choice, and file_answer works the same way. The
    // answer is not used up: it is given to each request until the test sets another.
    std::optional<std::string> folder_answer;
    std::vector<OpenFileRequest> file_requests;
    std::optional<std::string> file_answer;
    int beeps = 0;

    // Starts from test::failing_dialogs() and replaces four of its members; the rest stay as they
    // came. The lambdas keep a pointer to this log, so it must stay at its address and outlive
    // every use of the returned seams.
    DialogSeams seams() {
        DialogSeams seams = test::failing_dialogs();
        seams.message_box = [this](wxWindow*, const std::string& text, const std::string& caption, long style) {
            boxes.push_back({text, caption, style});
            return style & wxYES_NO ? answer : wxOK;
        };
        seams.choose_folder = [this](wxWindow*, const FolderRequest& request) {
            folder_requests.push_back(request);
            return folder_answer;
        };
        seams.open_file = [this](wxWindow*, const OpenFileRequest& request) {
            file_requests.push_back(request);
            return file_answer;
        };
        seams.beep = [this] { ++beeps; };
        return seams;
    }
};

// The open requests the page passed on, with what the page's selected path was at the time, as
// the main window asks it.
struct OpenLog {
    struct Request {
        int kind;
        std::string path;
        std::string selected;
    };
    // Must be set before the first request comes, because record() reads the selected path through
    // it. make_page() does so before it installs the callback.
    BrowserView* page = nullptr;
    std::vector<Request> requests;

    // Static, so that it fits the page's callback with its separate context pointer. The context
    // must be the address of an OpenLog, as the cast takes it for one unchecked.
    static void record(int kind, void* context, const std::string& path) {
        auto& log = *static_cast<OpenLog*>(context);
        log.requests.push_back({kind, path, log.page->selected_path()});
    }
};

// Spells out the text of the report box for three counts. report(2, 0, 1) gives "2 file(s) was
// appended", "0 file(s) was removed" and "Found 1 corrupted file(s)" on three lines. The tests
// compare the whole text, so the wording here must match the page's exactly.
std::string report(unsigned appended, unsigned removed, unsigned corrupted) {
    return std::to_string(appended) + " file(s) was appended\n" + std::to_string(removed) +
           " file(s) was removed\nFound " + std::to_string(corrupted) + " corrupted file(s)";
}

// Tests set up files and settings first, then call make_page(), and then drive the page through
// events sent to its controls. The page is not made in SetUp() because it takes its catalogue and
// settings while it is being created.
class BrowserViewTest : public test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The settings are one global object shared by the whole test process. They are copied
        // before the first change below, so that TearDown() can put them back for the tests that
        // follow.
        saved_settings_ = settings;
        settings.sort_mode = 0;
        settings.sort_ascending = true;
        settings.show_races = true;
        settings.scan_subfolders = true;
        // Scans go to the test's own folder, so the counts in the reports depend only on files the
        // test wrote there.
        settings.folder = replays.path().string();
        settings.recent_folders = {};
        settings.recent_file = "";
    }
    void TearDown() override {
        // The page goes first, while its frame and the settings it worked with are still there.
        // Its end also writes the catalogue, which needs the home folder. A test may have reset
        // the page already; a second reset does nothing.
        page.reset();
        settings = saved_settings_;
        FrameTest::TearDown();
    }

    // A catalogue data file with `entries`, for the page to read.
    void write_catalogue(const std::vector<CatalogEntry>& entries) {
        // There is no explicit save: the entries are in the data file once this local catalogue
        // has gone out of scope. Call this before make_page(), which opens the same file.
        ReplayCatalog catalog(data_file);
        for (const CatalogEntry& e : entries) catalog.insert(e);
    }

    // Two replays and a damaged file in the test's folder.
    void write_replays() {
        test::write_file(replays.path() / "one.rep", built_replay("Lost Temple", "Ann", "Bo", 1000000000));
        // This one lies in a subfolder, so a scan finds it only while scan_subfolders is on.
        test::write_file(replays.path() / "sub" / "two.rep", built_replay("Python", "Cy", "Di", 1100000000));
        // The extension makes a scan pick the file up and the content makes loading fail, so it
        // adds one to the corrupted count and no row to the list.
        test::write_file(replays.path() / "broken.rep", "not a replay");
    }

    // Call it after the settings and the data file are as the test wants them. The callback and
    // its context are in place before create(), so no request can be missed.
    void make_page() {
        page = std::make_unique<BrowserView>(data_file);
        opens.page = page.get();
        page->open_callback = OpenLog::record;
        page->open_context = &opens;
        ASSERT_TRUE(page->create(frame_));
        // The size event and the pump let the page take its final layout before a test looks at
        // positions and sizes.
        frame_->SendSizeEvent();
        test::pump_events();
        ASSERT_NE(page->list, nullptr);
    }

    // Sends the event straight to the control and returns when its handler has finished, so a test
    // can check the results on the next line. In the tests 1022 is Refresh, 1023 Update, 1027 the
    // folder dialog and 1036 the file dialog.
    void click(int id) {
        auto* control = page->control<wxWindow>(id);
        ASSERT_NE(control, nullptr);
        // A check box and a button report a click with different event types, and a handler bound
        // to one does not see the other.
        wxCommandEvent event(dynamic_cast<wxCheckBox*>(control) ? wxEVT_CHECKBOX : wxEVT_BUTTON, id);
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }

    void toggle(wxCheckBox* box, bool value) {
        // SetValue() changes the box without sending an event. The new value has to be in place
        // before click() runs the handler, as it would be after a real click.
        box->SetValue(value);
        click(box->GetId());
    }

    // Columns count from 0: File, Players, Names & Races, Map, Date.
    void click_column(int column) {
        wxListEvent event(wxEVT_LIST_COL_CLICK, page->list->GetId());
        event.SetEventObject(page->list);
        event.m_col = column;
        page->list->ProcessWindowEvent(event);
    }

    // Sends only the activation and does not select the row. A test that wants a selected path
    // calls select_row() first; -1 stands for no row.
    void activate(long item) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, page->list->GetId());
        event.SetEventObject(page->list);
        event.m_itemIndex = item;
        page->list->ProcessWindowEvent(event);
    }

    // The last argument is the mask of state bits to change, so only the selection is touched and
    // the focus stays as it was.
    void select_row(long row) { page->list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

    // What the list shows in one column, row by row.
    std::vector<std::string> column(int index) const {
        std::vector<std::string> texts;
        for (long row = 0; row < page->list->GetItemCount(); ++row)
            texts.push_back(page->list->GetItemText(row, index).utf8_string());
        return texts;
    }

    // The data file and the replays have separate folders, so a scan never meets the data file and
    // a listing of this folder shows just what the catalogue left behind.
    test::TempFolder home;
    test::TempFolder replays;
    // Built from home, so it has to be declared after it.
    fs::path data_file = home.path() / "rodevedo.dat";
    DialogLog dialogs;
    // Declared after dialogs because its initialiser captures that object. Members are destroyed
    // in reverse order, so the seams are given up before the log they write to.
    test::ScopedDialogs scoped_dialogs{dialogs.seams()};
    OpenLog opens;
    // Last of the public members, so that even without TearDown() the page would go before the log
    // and the seams it uses.
    std::unique_ptr<BrowserView> page;

private:
    Settings saved_settings_;
};

TEST_F(BrowserViewTest, ShowsTheCatalogueWithItsColumnsAndSettings) {
    write_catalogue({entry("/r/b.rep", "Python", 1000000000, {CatalogPlayer("Ann", 'T'), CatalogPlayer("Bo", 'Z')}),
                     entry("/r/a.rep", "Lost Temple", 1100000000, {CatalogPlayer("Cy", 'P')})});
    settings.show_races = false;
    settings.scan_subfolders = false;
    // Creating the page puts the current folder in front and moves the others back by one, so this
    // entry is at index 4 afterwards. The empty places between do not reach the combo, which lists
    // two folders.
    settings.recent_folders[3] = "/r";
    make_page();

    const char* headers[] = {"File", "Players", "Names & Races", "Map", "Date"};
    const int widths[] = {150, 64, 200, 150, 100};
    ASSERT_EQ(page->list->GetColumnCount(), 5);
    for (int i = 0; i < 5; ++i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(page->list->GetColumn(i, item));
        EXPECT_EQ(item.GetText(), headers[i]);
        EXPECT_EQ(item.GetWidth(), widths[i]);
    }
    EXPECT_TRUE(page->list->IsVirtual());
    // The file was written with b.rep first. Sort mode 0, ascending, orders the rows by file name.
    EXPECT_EQ(column(0), (std::vector<std::string>{"a.rep", "b.rep"}));
    EXPECT_EQ(column(1), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(column(2), (std::vector<std::string>{"Cy", "Ann, Bo"}));
    EXPECT_EQ(column(3), (std::vector<std::string>{"Lost Temple", "Python"}));
    EXPECT_FALSE(page->show_race_box->GetValue());
    EXPECT_FALSE(page->subfolders_box->GetValue());
    // The folder went in front of the recent folders; the combo lists the non-empty ones.
    EXPECT_EQ(settings.recent_folders[0], replays.path().string());
    EXPECT_EQ(settings.recent_folders[4], "/r");
    ASSERT_EQ(page->folder_combo->GetCount(), 2u);
    EXPECT_EQ(page->folder_combo->GetString(1), "/r");
    EXPECT_EQ(page->folder_combo->GetSelection(), 0);
    EXPECT_EQ(page->progress_bar->GetValue(), 0);
}

TEST_F(BrowserViewTest, RefreshWithAnEmptyCatalogueAsksNothingAndReports) {
    write_replays();
    make_page();
    click(1022);

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // one.rep and sub/two.rep get in, and broken.rep is the corrupted one.
    EXPECT_EQ(dialogs.boxes[0].text, report(2, 0, 1));
    EXPECT_EQ(dialogs.boxes[0].caption, "Refresh complete");
    EXPECT_TRUE(dialogs.boxes[0].style & wxICON_INFORMATION);
    EXPECT_EQ(column(0), (std::vector<std::string>{"one.rep", "two.rep"}));
    EXPECT_EQ(page->progress_bar->GetValue(), 0);
    // The page takes input again and holds the mouse no more.
    for (wxWindow* child : page->hwnd->GetChildren()) EXPECT_TRUE(child->IsEnabled()) << child->GetId();
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST_F(BrowserViewTest, RefreshWithEntriesAsksAndNoChangesNothing) {
    write_replays();
    // The entry lies outside the scanned folder, so the list can show it only as long as the
    // catalogue has not been reset.
    write_catalogue({entry("/elsewhere/old.rep", "Old", 5, {})});
    make_page();
    dialogs.answer = wxNO;
    click(1022);

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Are you sure to reset replay list contents?");
    EXPECT_EQ(dialogs.boxes[0].caption, "Vantora");
    EXPECT_EQ(dialogs.boxes[0].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(page->catalog.size(), 1u);
    EXPECT_EQ(column(0), std::vector<std::string>{"old.rep"});

    dialogs.answer = wxYES;
    click(1022);
    // Three boxes in all: the question answered with no, the question answered with yes, and the
    // report.
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    // old.rep goes with the reset and is not counted as a removed file, so the middle number is 0.
    EXPECT_EQ(dialogs.boxes[2].text, report(2, 0, 1));
    EXPECT_EQ(column(0), (std::vector<std::string>{"one.rep", "two.rep"}));
}

TEST_F(BrowserViewTest, UpdateAsksNothingAndCountsRemovedFiles) {
    write_replays();
    make_page();
    click(1022);
    // From here the update has one file gone and one new. The subfolder is switched off too, which
    // must not make sub/two.rep count as removed, since the file still exists.
    fs::remove(replays.path() / "one.rep");
    test::write_file(replays.path() / "three.rep", built_replay("Map", "Ed", "Fy", 1200000000));
    toggle(page->subfolders_box, false);
    EXPECT_FALSE(settings.scan_subfolders);
    click(1023);

    // The first box is the report of the Refresh. Update adds just its own report, with no
    // question, although the catalogue holds two entries by now.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // The damaged file is read again (it never got in); two.rep stays though its folder is not scanned.
    EXPECT_EQ(dialogs.boxes[1].text, report(1, 1, 1));
    EXPECT_EQ(dialogs.boxes[1].caption, "Update complete");
    EXPECT_EQ(column(0), (std::vector<std::string>{"three.rep", "two.rep"}));
}

// The game writes LastReplay.rep over after every game; Update shows the game it holds now, and
// the library has it too.
TEST_F(BrowserViewTest, UpdateShowsTheNewGameOfAFileWrittenOver) {
    const fs::path last = replays.path() / "LastReplay.rep";
    test::write_file(replays.path() / "one.rep", built_replay("Lost Temple", "Ann", "Bo", 1000000000));
    test::write_file(last, built_replay("Python", "Cy", "Di", 1100000000));
    ReplayLibrary library(home.path() / "library.db");
    int changes = 0;
    make_page();
    page->library = &library;
    page->library_context = &changes;
    page->library_changed = [](void* context) { ++*static_cast<int*>(context); };
    click(1022);
    // The callback comes once for the whole scan, not once for each of the two replays that got
    // in.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(column(3), (std::vector<std::string>{"Python", "Lost Temple"}));

    test::write_file(last, built_replay("Blue Storm, a longer name", "Ed", "Fy", 1200000000));
    // Both writes can fall within one tick of the file system's clock. Moving the time on by an
    // hour makes sure that the file is seen as changed.
    fs::last_write_time(last, fs::last_write_time(last) + std::chrono::hours(1));
    click(1023);

    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // A file written over is neither appended nor removed, so all three counts stay 0 while the
    // row and the library change.
    EXPECT_EQ(dialogs.boxes[1].text, report(0, 0, 0));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(column(0), (std::vector<std::string>{"LastReplay.rep", "one.rep"}));
    EXPECT_EQ(column(3), (std::vector<std::string>{"Blue Storm, a longer name", "Lost Temple"}));
    EXPECT_EQ(column(2)[0], "Ed (T), Fy (Z)");
    // Part of the map's name is enough for the filter: "Blue Storm" finds "Blue Storm, a longer
    // name".
    const std::vector<GameRow> games = library.games({.map = "Blue Storm"});
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].path, last.string());
    // The new game took the place of the old one under the same path. Had the Python game been
    // kept beside it, there would be three.
    EXPECT_EQ(library.status().games, 2u);
}

TEST_F(BrowserViewTest, RefreshOfAFolderOfRealReplays) {
    const fs::path legacy = fs::path(VANTORA_REPLAYS_DIR) / "legacy";
    std::vector<std::string> files;
    // Lists with subfolders, as scan_subfolders from SetUp() makes the page do, so both cover the
    // same files.
    list_replay_files(legacy.string(), true, files);
    if (files.empty()) GTEST_SKIP() << "no classic replays in " << legacy;
    settings.folder = legacy.string();
    make_page();
    click(1022);

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // Every classic replay of the corpus loads.
    EXPECT_EQ(dialogs.boxes[0].text, report(static_cast<unsigned>(files.size()), 0, 0));
    ASSERT_EQ(page->list->GetItemCount(), static_cast<long>(files.size()));
    // A multiset, since replays in different subfolders may share a file name and each must have
    // its own row.
    std::multiset<std::string> names;
    for (const std::string& path : files) names.insert(fs::path(path).filename().string());
    const std::vector<std::string> shown = column(0);
    EXPECT_EQ(std::multiset<std::string>(shown.begin(), shown.end()), names);
    EXPECT_TRUE(std::ranges::is_sorted(shown));
    EXPECT_EQ(page->progress_bar->GetValue(), 0);
}

TEST_F(BrowserViewTest, ProgressFollowsThePercentageAndEmptiesAtTheEnd) {
    make_page();
    // The bar follows the percentage up to 99. At 100 it goes back to 0, so a finished scan leaves
    // an empty bar.
    for (const auto& [percent, position] : {std::pair{0u, 0}, {40u, 40}, {99u, 99}, {100u, 0}}) {
        BrowserView::progress_callback(percent, page.get());
        EXPECT_EQ(page->progress_bar->GetValue(), position) << percent;
    }
}

TEST_F(BrowserViewTest, ShowRaceRefillsWithoutARescan) {
    write_catalogue({entry("/r/a.rep", "Map", 1, {CatalogPlayer("Ann", 'T'), CatalogPlayer("Bo", 'Z')})});
    settings.folder = (replays.path() / "missing").string();  // a rescan would empty the list
    make_page();
    EXPECT_EQ(column(2), std::vector<std::string>{"Ann (T), Bo (Z)"});
    toggle(page->show_race_box, false);
    EXPECT_FALSE(settings.show_races);
    EXPECT_EQ(column(2), std::vector<std::string>{"Ann, Bo"});
    toggle(page->show_race_box, true);
    EXPECT_EQ(column(2), std::vector<std::string>{"Ann (T), Bo (Z)"});
    // Neither a question nor a report came, so no scan ran behind the toggles.
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(BrowserViewTest, ColumnClicksSortAndTheSelectionStaysWithItsReplay) {
    write_catalogue({entry("/r/a.rep", "Map", 300, {}), entry("/r/b.rep", "Map", 100, {}),
                     entry("/r/c.rep", "Map", 200, {})});
    // All three maps are equal, so this order leaves the rows as a, b, c and row 2 is c.rep.
    settings.sort_mode = sort_by_map;
    make_page();
    select_row(2);
    EXPECT_EQ(page->selected_path(), "/r/c.rep");

    // By date, ascending: b at 100, c at 200, a at 300. The selected c.rep moves from row 2 to row
    // 1, and the selection has to move with it.
    click_column(4);
    EXPECT_EQ(column(0), (std::vector<std::string>{"b.rep", "c.rep", "a.rep"}));
    EXPECT_EQ(page->selected_path(), "/r/c.rep");
    // A second click on the same column turns the order round.
    click_column(4);
    EXPECT_EQ(column(0), (std::vector<std::string>{"a.rep", "c.rep", "b.rep"}));
    // Another column keeps the direction, here descending, so the names run from c to a.
    click_column(0);
    EXPECT_EQ(column(0), (std::vector<std::string>{"c.rep", "b.rep", "a.rep"}));
    EXPECT_EQ(settings.sort_mode, sort_by_file);
    EXPECT_FALSE(settings.sort_ascending);

    // Names & Races has no order of its own: the page beeps and leaves the rows and the selection
    // alone.
    click_column(2);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(column(0), (std::vector<std::string>{"c.rep", "b.rep", "a.rep"}));
    EXPECT_EQ(page->selected_path(), "/r/c.rep");
}

TEST_F(BrowserViewTest, FolderDialogAndFolderList) {
    // With the current folder put in front at creation, the combo holds four folders.
    settings.recent_folders = {"/a", "/b", "/c"};
    make_page();
    const std::string first = settings.folder;

    // Leaving the dialog without a choice must change neither the folder nor the list.
    dialogs.folder_answer = std::nullopt;
    click(1027);
    ASSERT_EQ(dialogs.folder_requests.size(), 1u);
    EXPECT_EQ(dialogs.folder_requests[0].title, "Choose replays folder");
    EXPECT_EQ(dialogs.folder_requests[0].start_folder, first);
    EXPECT_EQ(settings.folder, first);
    EXPECT_EQ(page->folder_combo->GetCount(), 4u);

    dialogs.folder_answer = "/chosen";
    // The second round picks the folder that is already first. The count has to stay at 5, which
    // shows that a folder is not listed twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click(1027);
        EXPECT_EQ(settings.folder, "/chosen");
        EXPECT_EQ(settings.recent_folders[0], "/chosen");
        ASSERT_EQ(page->folder_combo->GetCount(), 5u);
        EXPECT_EQ(page->folder_combo->GetString(0), "/chosen");
        EXPECT_EQ(page->folder_combo->GetSelection(), 0);
    }
    EXPECT_EQ(dialogs.folder_requests.back().start_folder, "/chosen");

    // A choice in the list sets the folder and leaves the order alone.
    const auto before = settings.recent_folders;
    // The list is now /chosen, the test's folder, /a, /b, /c, so index 3 is /b. SetSelection()
    // sends no event, hence the one made by hand below.
    page->folder_combo->SetSelection(3);
    wxCommandEvent choice(wxEVT_CHOICE, 1028);
    choice.SetEventObject(page->folder_combo);
    page->folder_combo->ProcessWindowEvent(choice);
    EXPECT_EQ(settings.folder, "/b");
    EXPECT_EQ(settings.recent_folders, before);
    EXPECT_EQ(page->folder_combo->GetString(0), "/chosen");
}

TEST_F(BrowserViewTest, OpenRequests) {
    write_catalogue({entry("/r/a.rep", "Map", 1, {}), entry("/r/b.rep", "Map", 2, {})});
    make_page();

    // Activation with no row selected: the request comes, and there is nothing to open.
    activate(-1);
    ASSERT_EQ(opens.requests.size(), 1u);
    EXPECT_EQ(opens.requests[0].kind, 0);
    EXPECT_EQ(opens.requests[0].selected, "");
    select_row(1);
    activate(1);
    ASSERT_EQ(opens.requests.size(), 2u);
    EXPECT_EQ(opens.requests[1].kind, 0);
    // A request of kind 0 carries no path; the receiver asks the page for its selected path
    // instead. Kind 1, from the file dialog, carries the chosen path.
    EXPECT_EQ(opens.requests[1].path, "");
    EXPECT_EQ(opens.requests[1].selected, "/r/b.rep");

    // The dialog starts in the folder of the recent file. Both a bare name and a file directly
    // under the root give an empty start folder.
    const struct {
        std::string recent_file;
        std::string start_folder;
        std::optional<std::string> answer;
    } cases[] = {
        {"/games/2003/last.rep", "/games/2003", "/games/x.rep"},
        {"last.rep", "", "/y.rep"},
        {"/last.rep", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recent_file);
        settings.recent_file = c.recent_file;
        dialogs.file_answer = c.answer;
        // The open requests are cleared for each case, so their count is the case's own. The
        // dialog's requests pile up, which is why the last one is taken below.
        opens.requests.clear();
        click(1036);
        ASSERT_FALSE(dialogs.file_requests.empty());
        const OpenFileRequest& request = dialogs.file_requests.back();
        EXPECT_EQ(request.start_folder, c.start_folder);
        EXPECT_EQ(request.filter, "(*.rep)|*.rep");
        EXPECT_EQ(request.default_extension, "rep");
        if (c.answer) {
            ASSERT_EQ(opens.requests.size(), 1u);
            EXPECT_EQ(opens.requests[0].kind, 1);
            EXPECT_EQ(opens.requests[0].path, *c.answer);
        } else {
            EXPECT_TRUE(opens.requests.empty());
        }
    }

    // Without a callback nothing is asked of anyone.
    page->open_callback = nullptr;
    dialogs.file_answer = "/z.rep";
    opens.requests.clear();
    activate(-1);
    click(1036);
    EXPECT_TRUE(opens.requests.empty());
}

TEST_F(BrowserViewTest, NamesAndPathsShowAsCharacters) {
    // UTF-8 names of newer replays, and bytes that are not UTF-8, which show one per byte.
    write_catalogue({entry("/r/\xc3\xa9t\xc3\xa9.rep", "\xed\x95\x9c", 1, {CatalogPlayer("\xc5\x81ukasz", 'P')}),
                     entry("/r/z\xe9.rep", "Map", 2, {CatalogPlayer("B\xe9la", 'Z')})});
    // The dates 1 and 2 fix the row order, so the test does not depend on how names outside ASCII
    // compare.
    settings.sort_mode = sort_by_date;
    make_page();
    EXPECT_EQ(page->list->GetItemText(0, 0), wxString::FromUTF8("\xc3\xa9t\xc3\xa9.rep"));
    EXPECT_EQ(page->list->GetItemText(0, 2), wxString::FromUTF8("\xc5\x81ukasz (P)"));
    EXPECT_EQ(page->list->GetItemText(0, 3), wxString::FromUTF8("\xed\x95\x9c"));
    // The byte E9 on its own is not valid UTF-8. It shows as the character U+00E9, which is C3 A9
    // in UTF-8.
    EXPECT_EQ(page->list->GetItemText(1, 0), wxString::FromUTF8("z\xc3\xa9.rep"));
    EXPECT_EQ(page->list->GetItemText(1, 2), wxString::FromUTF8("B\xc3\xa9la (Z)"));
}

TEST_F(BrowserViewTest, TheListFillsThePageAndNeverGetsANegativeSize) {
    make_page();
    const int top = page->list->GetPosition().y;
    const wxSize client = page->hwnd->GetClientSize();
    // A margin of 10 on the left, right and bottom: the width loses 20, and the height loses the
    // part above the list and 10 below it.
    EXPECT_EQ(page->list->GetRect(), wxRect(10, top, client.x - 20, client.y - top - 10));

    // With these sizes the same sum gives a width of 15 - 20 = -5 and a height of 5 - 10 = -5. The
    // list has to end up at 0 or 1 instead.
    page->on_size(page->hwnd, SIZE_RESTORED, 15, top + 5);
    EXPECT_EQ(page->list->GetPosition(), wxPoint(10, top));
    EXPECT_GE(page->list->GetSize().x, 0);
    EXPECT_GE(page->list->GetSize().y, 0);
    EXPECT_LE(page->list->GetSize().x, 1);
    EXPECT_LE(page->list->GetSize().y, 1);
}

TEST_F(BrowserViewTest, TheCatalogueIsWrittenWhenThePageGoesAndOnlyWhole) {
    write_replays();
    make_page();
    click(1022);
    page.reset();
    {
        ReplayCatalog written(data_file);
        EXPECT_EQ(written.size(), 2u);
    }
    // Only the data file may remain; a leftover temporary file would show up here.
    EXPECT_EQ(test::folder_names(home.path()), std::vector<std::string>{"rodevedo.dat"});

    // A write that fails half way keeps the file of the run before.
    const std::string before = test::read_file(data_file);
    test::write_file(replays.path() / "three.rep", built_replay("Map", "Ed", "Fy", 1200000000));
    make_page();
    click(1023);
    EXPECT_EQ(page->catalog.size(), 3u);
    {
        // Three entries need more than ten bytes beyond the file with two, so the write starts and
        // then fails. The page must go inside this block, while the limit holds, and the limit
        // must be lifted before the checks.
        test::FileSizeLimit limit(before.size() + 10);
        page.reset();
    }
    EXPECT_EQ(test::read_file(data_file), before);
    EXPECT_EQ(test::folder_names(home.path()), std::vector<std::string>{"rodevedo.dat"});
}

}  // namespace
}  // namespace vantora
