// Opening a replay in the real main window: at start (remembered or named on the command line),
// through the open request of the Browser page, and by dropping a file on the window; what every
// page then shows, and what stays when an open fails.

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>

#include "views/browser_view.h"
#include "app/main_window.h"
#include "views/actions_model.h"
#include "replay/replay.h"
#include "store/settings.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/replay_fixtures.h"
#include "tests/gui/other_program.h"
#include "views/graph_model.h"

namespace vantora {
namespace {

using test::expected_report;
using test::fixture_replay;
using test::load_error;

std::optional<std::filesystem::path> first_legacy_replay() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".rep") files.push_back(entry.path());
    }
    if (files.empty()) return std::nullopt;
    return *std::min_element(files.begin(), files.end());
}

struct Box {
    wxWindow* owner;
    std::string text;
    std::string caption;
    long style;
};

// The dialogs of the program while the object lives: message boxes are recorded and answered OK,
// the open dialog answers `file_answer`; every other dialog fails the test.
class DialogRecorder {
public:
    DialogRecorder() : dialogs_(seams()) {}
    const std::vector<Box>& boxes() const { return boxes_; }
    std::optional<std::string> file_answer;

private:
    DialogSeams seams() {
        DialogSeams replacement = test::failing_dialogs();
        replacement.message_box = [this](wxWindow* owner, const std::string& text, const std::string& caption,
                                         long style) {
            boxes_.push_back({owner, text, caption, style});
            return wxOK;
        };
        replacement.open_file = [this](wxWindow*, const OpenFileRequest&) { return file_answer; };
        return replacement;
    }

    std::vector<Box> boxes_;
    test::ScopedDialogs dialogs_;
};

// A main window built as the program builds it, with the settings store in a temporary home and
// the settings record given back as it was after each test.
class ReplayOpeningTest : public testing::Test {
protected:
    // The choices a first start has, whatever earlier tests left in the record.
    ReplayOpeningTest() : saved_settings_(settings) {
        settings.recent_file.clear();
        settings.folder.clear();
        settings.show_apm = settings.show_eapm = true;
    }
    ~ReplayOpeningTest() override { settings = saved_settings_; }

    void TearDown() override { close(); }

    // Destroys the window, then its object, as the program does.
    void close() {
        if (window_ && window_->hwnd != nullptr) window_->hwnd->Destroy();
        test::pump_events();
        window_.reset();
    }

    // Builds and shows the window, which opens what it is asked to at start.
    MainWindow& start(std::string requested = {}) {
        window_.emplace(catalog_file());
        window_->requested_replay = std::move(requested);
        EXPECT_TRUE(window_->create());
        window_->hwnd->Show();
        test::pump_events();
        return *window_;
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = home_.path() / name;
        test::write_file(path, bytes);
        return path.string();
    }

    std::filesystem::path catalog_file() const { return home_.path() / "rodevedo.dat"; }
    std::string title() const { return window_->hwnd->GetLabel().utf8_string(); }
    DialogView* selected() { return window_->tab_host.current_page; }
    // The page shown when nothing is opened at start.
    DialogView* start_page() { return &window_->browser_view; }
    std::string report() const { return test::read_file(window_->statistics_view.report_path()); }
    // The Graph page's curves: their points and whether they are shown.
    std::vector<std::pair<bool, std::vector<PlotPoint>>> curves() const {
        std::vector<std::pair<bool, std::vector<PlotPoint>>> result;
        for (const PlotSeries& series : window_->graph_view.plot.series) {
            result.emplace_back(series.visible, series.points);
        }
        return result;
    }

    // The Actions page's player combo, and every cell of its action list.
    std::vector<std::string> players_offered() const {
        std::vector<std::string> texts;
        for (const wxString& text : window_->actions_view.player_combo->GetStrings()) {
            texts.push_back(text.utf8_string());
        }
        return texts;
    }
    std::vector<std::vector<std::string>> action_rows() const {
        std::vector<std::vector<std::string>> rows;
        const ListModel* model = window_->actions_view.action_list->model();
        for (std::size_t row = 0; model != nullptr && row < model->row_count(); ++row) {
            std::vector<std::string>& cells = rows.emplace_back();
            for (int column = 0; column < 7; ++column) cells.push_back(model->text(row, column));
        }
        return rows;
    }
    // The user picks the combo's item `index` on the Actions page.
    void pick_player(int index) {
        test::pick(window_->actions_view.player_combo, index);
    }

    // What the window shows, to compare before and after an open that fails.
    struct Shown {
        std::string title;
        DialogView* page;
        std::string report;
        std::vector<std::pair<bool, std::vector<PlotPoint>>> curves;
        std::vector<std::string> players;
        std::vector<std::vector<std::string>> rows;
        std::string remembered;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    Shown shown() {
        return {title(), selected(), report(), curves(), players_offered(), action_rows(), settings.recent_file};
    }

    // A click on the button `id` of `page`.
    static void press(DialogView& page, int id) {
        wxWindow* button = page.hwnd->FindWindow(id);
        ASSERT_NE(button, nullptr) << "no control " << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // "Open replay..." on the Browser page, with `path` chosen in the dialog.
    void open_through_dialog(DialogRecorder& dialogs, const std::string& path) {
        dialogs.file_answer = path;
        press(window_->browser_view, 1036);
    }

    test::TemporaryHome home_;
    Settings saved_settings_;
    std::optional<MainWindow> window_;
};

TEST_F(ReplayOpeningTest, ARememberedRealReplayOpensAtStartOnTheStatisticsPage) {
    const std::optional<std::filesystem::path> replay = first_legacy_replay();
    if (!replay) GTEST_SKIP() << "no classic replays in " << VANTORA_REPLAYS_DIR;
    settings.recent_file = replay->string();
    MainWindow& window = start();
    EXPECT_EQ(title(), "Vantora: " + replay->string());
    EXPECT_EQ(selected(), &window.statistics_view);
    EXPECT_TRUE(window.statistics_view.hwnd->IsShown());
    EXPECT_EQ(report(), expected_report(test::read_file(*replay)));
    EXPECT_EQ(settings.recent_file, replay->string());
    EXPECT_FALSE(window.hwnd->HasCapture());
}

TEST_F(ReplayOpeningTest, ARememberedReplayThatCannotBeOpenedIsPassedOverInSilence) {
    const std::string damaged = write("damaged.rep", "not a replay at all");
    for (const std::string& remembered : {std::string(), (home_.path() / "gone.rep").string(), damaged}) {
        SCOPED_TRACE("remembered \"" + remembered + "\"");
        settings.recent_file = remembered;
        start();  // the test's dialogs fail on any box
        EXPECT_EQ(title(), "Vantora");
        EXPECT_EQ(selected(), start_page());
        EXPECT_EQ(report(), "Replay is not loaded");
        // It stays remembered, to be tried again next time.
        EXPECT_EQ(settings.recent_file, remembered);
        close();
    }
}

TEST_F(ReplayOpeningTest, AReplayNamedAtStartOpensInsteadOfTheRememberedOne) {
    const std::string remembered = write("remembered.rep", fixture_replay("Remembered"));
    const std::string named = write("named.rep", fixture_replay("Named"));
    settings.recent_file = remembered;
    MainWindow& window = start(named);
    EXPECT_EQ(title(), "Vantora: " + named);
    EXPECT_EQ(selected(), &window.statistics_view);
    EXPECT_EQ(report(), expected_report(fixture_replay("Named")));
    EXPECT_EQ(settings.recent_file, named);
}

TEST_F(ReplayOpeningTest, AReplayNamedAtStartThatCannotBeOpenedIsReportedOnceTheWindowIsUp) {
    const std::string remembered = write("remembered.rep", fixture_replay("Remembered"));
    const std::string named = write("named.rep", "not a replay at all");
    settings.recent_file = remembered;
    DialogRecorder recorder;
    window_.emplace(catalog_file());
    window_->requested_replay = named;
    ASSERT_TRUE(window_->create());
    // Not during create: the window is not on the screen yet.
    EXPECT_TRUE(recorder.boxes().empty());
    window_->hwnd->Show();
    test::pump_until([&] { return !recorder.boxes().empty(); });
    ASSERT_EQ(recorder.boxes().size(), 1u);
    EXPECT_EQ(recorder.boxes()[0].caption, "Vantora: error");
    EXPECT_EQ(recorder.boxes()[0].text, load_error("not a replay at all") + "\n" + named);
    EXPECT_EQ(recorder.boxes()[0].owner, window_->hwnd);
    EXPECT_EQ(title(), "Vantora");
    EXPECT_EQ(selected(), start_page());
    EXPECT_EQ(settings.recent_file, remembered);
}

TEST_F(ReplayOpeningTest, TheProgramStartedWithANonReplayReportsItOverTheBrowserPageAndRunsOn) {
    const std::string named = write("named.rep", "not a replay at all");
    std::vector<Box> boxes;
    std::string title_then, page_then;
    bool shown_then = false;
    DialogSeams seams = test::failing_dialogs();
    seams.message_box = [&](wxWindow* owner, const std::string& text, const std::string& caption, long style) {
        boxes.push_back({owner, text, caption, style});
        title_then = owner->GetLabel().utf8_string();
        shown_then = owner->IsShown() && owner->GetName() == "RODEVEDO_MAINWND_CLASS";
        wxWindow* host = wxWindow::FindWindowByName("TAB_CLASS");
        auto* notebook = dynamic_cast<wxNotebook*>(host->GetChildren().front());
        page_then = notebook->GetPageText(notebook->GetSelection()).utf8_string();
        // The program runs on after the box; the test ends it.
        wxTheApp->CallAfter([owner] { owner->Close(); });
        return wxOK;
    };
    test::ScopedDialogs dialogs(seams);
    run_main_window(named);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vantora: error");
    EXPECT_EQ(boxes[0].text, load_error("not a replay at all") + "\n" + named);
    EXPECT_TRUE(shown_then) << "the box has the main window, on the screen, as its owner";
    EXPECT_EQ(title_then, "Vantora");
    EXPECT_EQ(page_then, "Browser");
    EXPECT_EQ(settings.recent_file, saved_settings_.recent_file);
}

TEST_F(ReplayOpeningTest, DoubleClickingABrowserRowOpensItsReplayOnEveryPage) {
    const std::filesystem::path folder = home_.path() / "replays";
    const std::string first = write("replays/first.rep", fixture_replay("Ann"));
    const std::string second = write("replays/second.rep", fixture_replay("Cy"));
    settings.folder = folder.string();
    MainWindow& window = start();
    BrowserView& browser = window.browser_view;
    {
        DialogRecorder dialogs;  // answers the scan's report
        browser.run_scan(false);
        ASSERT_EQ(dialogs.boxes().size(), 1u);
    }
    ASSERT_EQ(browser.rows.entries.size(), 2u);
    const auto row = std::find_if(browser.rows.entries.begin(), browser.rows.entries.end(),
                                  [&](const CatalogEntry* entry) { return entry->path == second; });
    ASSERT_NE(row, browser.rows.entries.end());
    const long index = static_cast<long>(row - browser.rows.entries.begin());
    browser.list->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, browser.list->GetId());
    activated.SetEventObject(browser.list);
    activated.m_itemIndex = index;
    browser.list->ProcessWindowEvent(activated);

    EXPECT_EQ(title(), "Vantora: " + second);
    EXPECT_EQ(selected(), &window.statistics_view);
    EXPECT_EQ(settings.recent_file, second);
    // The report, the curves and the actions of the opened replay, as the replay alone gives them.
    const std::string bytes = fixture_replay("Cy");
    EXPECT_EQ(report(), expected_report(bytes));
    const Replay replay = test::analysed_replay(bytes);
    const std::vector<int> players = replay.players();
    ASSERT_EQ(players.size(), 2u);
    std::vector<std::string> offered;
    for (const PlayerChoice& choice : player_choices(replay)) offered.push_back(choice.text);
    EXPECT_EQ(players_offered(), offered);
    EXPECT_EQ(offered[0].rfind("Cy (Protoss, APM = ", 0), 0u) << offered[0];
    EXPECT_EQ(window.actions_view.player_combo->GetSelection(), 0);
    EXPECT_EQ(action_rows(), test::expected_action_rows(replay, players[0]));
    std::vector<std::string> build_offered;
    for (const wxString& text : window.build_view.player_combo->GetStrings()) build_offered.push_back(text.utf8_string());
    EXPECT_EQ(build_offered, offered);
    EXPECT_FALSE(action_rows().empty());
    EXPECT_EQ(window.graph_view.active_players, players);
    const std::vector<PlotSeries> expected = graph_series(replay, players, settings.player_colours);
    ASSERT_EQ(window.graph_view.plot.series.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(expected[i].points.empty());
        EXPECT_EQ(window.graph_view.plot.series[i].points, expected[i].points) << "curve " << i;
        EXPECT_TRUE(window.graph_view.plot.series[i].visible) << "curve " << i;
    }
}

TEST_F(ReplayOpeningTest, AFailedOpenRequestIsReportedAndTheEarlierReplayStaysOnEveryPage) {
    const std::string first = write("first.rep", fixture_replay("Ann"));
    MainWindow& window = start();
    {
        DialogRecorder dialogs;
        open_through_dialog(dialogs, first);
        EXPECT_TRUE(dialogs.boxes().empty());
    }
    ASSERT_EQ(title(), "Vantora: " + first);
    ASSERT_EQ(report(), expected_report(fixture_replay("Ann")));
    // The user moves to another page; a failed open must not move them away from it.
    ASSERT_TRUE(window.tab_host.select_page(window.about_view.hwnd));
    const Shown before = shown();

    struct Case {
        std::string name;
        std::string path;
        std::string message;
    };
    const std::string not_a_replay = write("notes.txt", "this is a text file, not a replay");
    std::string truncated_bytes = fixture_replay("Cut");
    truncated_bytes.resize(truncated_bytes.size() / 2);
    const std::string truncated = write("cut.rep", truncated_bytes);
    const Case cases[] = {
        {"not a replay", not_a_replay, load_error("this is a text file, not a replay")},
        {"cut short", truncated, load_error(truncated_bytes)},
        {"missing", (home_.path() / "missing.rep").string(), "Can't access file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogRecorder recorder;
        open_through_dialog(recorder, c.path);
        ASSERT_EQ(recorder.boxes().size(), 1u);
        const Box& box = recorder.boxes()[0];
        EXPECT_EQ(box.owner, window.hwnd);
        // The load's message, and the file's name on a line of its own below it.
        EXPECT_EQ(box.text, c.message + "\n" + c.path);
        EXPECT_EQ(box.caption, "Vantora: error");
        EXPECT_EQ(box.style, wxICON_WARNING | wxOK);
        EXPECT_TRUE(shown() == before) << "title " << title();
        EXPECT_FALSE(window.hwnd->HasCapture());
    }
    // The Actions page refills from its own copy of the earlier replay, parameter bytes included.
    const Replay earlier = test::analysed_replay(fixture_replay("Ann"));
    for (const int index : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "player " << index);
        pick_player(index);
        EXPECT_EQ(action_rows(), test::expected_action_rows(earlier, earlier.players()[index]));
    }
}

// The toolkit's file dialog matches its patterns letter for letter, as fnmatch does.
TEST_F(ReplayOpeningTest, TheOpenDialogOffersReplaysInAnyLetterCaseAndThenAllFiles) {
    start();
    std::optional<OpenFileRequest> asked;
    DialogSeams seams = test::failing_dialogs();
    seams.open_file = [&](wxWindow*, const OpenFileRequest& request) -> std::optional<std::string> {
        asked = request;
        return std::nullopt;
    };
    {
        test::ScopedDialogs dialogs(seams);
        press(window_->browser_view, 1036);
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->default_extension, "rep");
    // "label|pattern|label|pattern".
    std::vector<std::string> parts;
    std::stringstream filter(asked->filter);
    for (std::string part; std::getline(filter, part, '|');) parts.push_back(part);
    ASSERT_EQ(parts.size(), 4u) << asked->filter;
    EXPECT_EQ(parts[0], "(*.rep)");
    EXPECT_EQ(parts[2], "All files (*)");
    struct Name {
        const char* name;
        bool replay;
    };
    const Name names[] = {{"game.rep", true},  {"GAME.REP", true},      {"Game.Rep", true},    {"x.rEp", true},
                          {".rep", true},      {"game.rep.txt", false}, {"game.rap", false},   {"game.re", false},
                          {"notes.txt", false}, {"REP", false}};
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(fnmatch(parts[1].c_str(), n.name, 0) == 0, n.replay);
        EXPECT_EQ(fnmatch(parts[3].c_str(), n.name, 0), 0) << "all files";
    }
}

// A replay whose checksums do not match opens like any other, figures and all, and each open of it
// says once, in a box, that it is damaged; an intact replay says nothing.
TEST_F(ReplayOpeningTest, AReplayWhoseChecksumsDoNotMatchOpensAndIsSaidToBeDamaged) {
    std::string damaged_bytes = fixture_replay("Dan");
    damaged_bytes.at(16) ^= 0x01;  // the header's checksum
    const std::string damaged = write("damaged.rep", damaged_bytes);
    const std::string intact = write("intact.rep", fixture_replay("Ivy"));
    DialogRecorder recorder;
    MainWindow& window = start(damaged);
    const struct {
        const char* name;
        const std::string& path;
        std::string bytes;
        bool opened_at_start;
        bool damaged;
    } cases[] = {
        {"named at start", damaged, damaged_bytes, true, true},
        {"intact", intact, fixture_replay("Ivy"), false, false},
        {"damaged", damaged, damaged_bytes, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t boxes_before = c.opened_at_start ? 0 : recorder.boxes().size();
        if (!c.opened_at_start) open_through_dialog(recorder, c.path);
        test::pump_events();
        EXPECT_EQ(title(), "Vantora: " + c.path);
        EXPECT_EQ(report(), expected_report(c.bytes));
        ASSERT_EQ(recorder.boxes().size() - boxes_before, c.damaged ? 1u : 0u);
        if (!c.damaged) continue;
        const Box& box = recorder.boxes().back();
        EXPECT_EQ(box.owner, window.hwnd);
        EXPECT_EQ(box.text, "This replay is damaged: its figures may be wrong.\n" + c.path);
        EXPECT_EQ(box.caption, "Vantora: warning");
        EXPECT_EQ(box.style, wxICON_WARNING | wxOK);
    }
}

// Read-only settings and catalogue files are named once, in one box, when the window is up; an
// open afterwards says nothing more about them.
TEST_F(ReplayOpeningTest, ReadOnlyFilesAreNamedOnceAtStart) {
    const std::filesystem::path store = home_.settings_store();
    const struct {
        const char* label;
        bool store_read_only;
        bool catalogue_read_only;
    } cases[] = {{"neither", false, false}, {"the settings", true, false}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::create_directories(store.parent_path());
        test::write_file(store, "REGEDIT4\n");
        test::write_file(catalog_file(), std::string(2, '\0'));
        std::filesystem::permissions(store, c.store_read_only ? std::filesystem::perms::owner_read
                                                              : std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::owner_write);
        std::filesystem::permissions(catalog_file(), c.catalogue_read_only ? std::filesystem::perms::owner_read
                                                                           : std::filesystem::perms::owner_read |
                                                                                 std::filesystem::perms::owner_write);
        DialogRecorder recorder;
        start();
        open_through_dialog(recorder, write("game.rep", fixture_replay("Ann")));
        test::pump_events();
        std::string files;
        if (c.store_read_only) files += "\n" + store.string();
        if (c.catalogue_read_only) files += "\n" + catalog_file().string();
        if (files.empty()) {
            EXPECT_TRUE(recorder.boxes().empty());
        } else {
            ASSERT_EQ(recorder.boxes().size(), 1u);
            EXPECT_EQ(recorder.boxes()[0].text,
                      "These files are read-only and are left as they are, so this run's changes are not kept in them:" +
                          files);
            EXPECT_EQ(recorder.boxes()[0].caption, "Vantora: warning");
            EXPECT_EQ(recorder.boxes()[0].owner, window_->hwnd);
        }
        close();
        std::filesystem::permissions(store, std::filesystem::perms::owner_all);
        std::filesystem::permissions(catalog_file(), std::filesystem::perms::owner_all);
    }
}

TEST_F(ReplayOpeningTest, OpenRequestsOfOtherKindsOrWithoutAPathOpenNothing) {
    const std::string replay = write("game.rep", fixture_replay("Ann"));
    MainWindow& window = start();
    const Shown before = shown();
    // Kind 0 opens the Browser's selected row, whatever path comes with it: here there is none.
    ASSERT_EQ(window.browser_view.selected_path(), "");
    browser_open_callback(0, &window, replay);
    browser_open_callback(1, &window, "");
    browser_open_callback(2, &window, replay);
    browser_open_callback(-1, &window, replay);
    EXPECT_TRUE(shown() == before);
}

TEST_F(ReplayOpeningTest, TheTitleNamesThePathExactlyAsGiven) {
    std::filesystem::create_directories(home_.path() / "Sub");
    write("Sub/Game One.REP", fixture_replay("Ann"));
    const std::string as_given = home_.path().string() + "/Sub/../Sub//Game One.REP";
    MainWindow& window = start();
    window.open_replay(as_given);
    EXPECT_EQ(title(), "Vantora: " + as_given);
    EXPECT_EQ(settings.recent_file, as_given);
}

TEST_F(ReplayOpeningTest, ADroppedFileOpensAsIfChosenAndOfSeveralTheFirst) {
    const std::string first = write("first.rep", fixture_replay("Ann"));
    const std::string second = write("second.rep", fixture_replay("Bo"));
    MainWindow& window = start();
    auto* target = dynamic_cast<wxFileDropTarget*>(window.hwnd->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString files;
    files.Add(wxString::FromUTF8(first));
    files.Add(wxString::FromUTF8(second));
    EXPECT_TRUE(target->OnDropFiles(10, 10, files));
    EXPECT_EQ(title(), "Vantora: " + first);
    EXPECT_EQ(report(), expected_report(fixture_replay("Ann")));

    // Over the report the web view would take the drop itself and show the file in its place.
    if (wxWebView* browser = window.statistics_view.html_view.browser.get()) {
        auto* over_report = dynamic_cast<wxFileDropTarget*>(browser->GetDropTarget());
        ASSERT_NE(over_report, nullptr);
        DialogRecorder recorder;
        const std::string damaged = write("damaged.rep", "damaged");
        wxArrayString one;
        one.Add(wxString::FromUTF8(damaged));
        EXPECT_TRUE(over_report->OnDropFiles(10, 10, one));
        ASSERT_EQ(recorder.boxes().size(), 1u);
        EXPECT_EQ(recorder.boxes()[0].caption, "Vantora: error");
        EXPECT_EQ(title(), "Vantora: " + first);
    }
}


// "file://" and the path's bytes, percent-encoded where a URI needs it, as a file manager names a
// dragged file.
std::string file_uri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || std::strchr("/-._~", c) != nullptr) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0x0F];
        }
    }
    return uri;
}

// Files dragged from another program and dropped on a page: the first of them opens, whatever
// bytes its name is made of, over the report's web view as over any other page.
TEST_F(ReplayOpeningTest, AFileDraggedFromAnotherProgramOpensWhereverItIsDropped) {
    struct Case {
        const char* name;
        bool over_report;  // dropped on the Statistics page's web view, or on the Browser's list
        std::string file;  // its name in the test's folder, as bytes
    };
    const Case cases[] = {
        {"over the report", true, "dropped one.rep"},
        {"Latin-1 name over the report", true, "caf\xE9 \xC0 la carte.rep"},
        {"Latin-1 name over the Browser", false, "ni\xF1o.rep"},
        {"UTF-8 name over the Browser", false, "\xC3\xA9t\xC3\xA9 2003.rep"},
    };
    MainWindow& window = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string player = std::string("P") + std::to_string(&c - cases);
        const std::string path = write(c.file, fixture_replay(player));
        const std::string other = write("second of " + player + ".rep", fixture_replay("Other"));
        wxWindow* target = nullptr;
        if (c.over_report) {
            ASSERT_TRUE(window.tab_host.select_page(window.statistics_view.hwnd));
            target = window.statistics_view.html_view.browser.get();
        } else {
            ASSERT_TRUE(window.tab_host.select_page(window.browser_view.hwnd));
            target = window.browser_view.list;
        }
        ASSERT_NE(target, nullptr);
        window.hwnd->Raise();
        test::pump_until([&] { return target->IsShownOnScreen(); });
        test::pump_events();
        const wxRect area = target->GetScreenRect();
        const test::DropResult dropped =
            test::drop_on_screen(area.GetPosition() + wxSize(area.width / 2, area.height / 2),
                                 file_uri(path) + "\r\n" + file_uri(other) + "\r\n");
        EXPECT_TRUE(dropped.accepted);
        EXPECT_TRUE(dropped.finished);
        test::pump_until([&] { return settings.recent_file == path; });
        EXPECT_EQ(settings.recent_file, path);
        EXPECT_EQ(report(), expected_report(fixture_replay(player)));
        EXPECT_EQ(selected(), &window.statistics_view);
    }
}

}  // namespace
}  // namespace vantora
