// The Statistics page: its report file, what the web view shows of it, and the HTML view beneath.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replay/game_header.h"
#include "replay/replay.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/replay_builder.h"
#include "views/html_view.h"
#include "views/statistics_report.h"
#include "views/statistics_view.h"

namespace vantora {
namespace {

// Checks the Statistics page from its report file on disk up to the text the web engine shows. A
// typical test makes a page in the frame, waits for its first text, hands it an analysed replay or
// a plain text, and then compares the file's bytes with what the browser displays. Loading goes on
// through the event loop, so a LoadWatcher bound beforehand counts finished loads by address and
// tells a second load of the same file from the first. Other tests cover the ownership of the
// file, a missing temporary folder, the layout, and the turning of paths into browser addresses.
std::optional<std::string> file_bytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, while an empty one gives an empty string, so a
    // comparison with an expected text tells the two apart.
    if (!stream) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The browser's text with every run of white space made one space, as the names are compared.
std::string collapse_spaces(const std::string& text) {
    std::string result;
    // A space is only remembered here and is written just before the next visible character, and
    // only if something precedes it. White space at both ends therefore disappears: "  a \n b "
    // becomes "a b".
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        if (space && !result.empty()) result += ' ';
        space = false;
        result += c;
    }
    return result;
}

// What the browser shows of its page, as text. The toolkit's own GetPageText needs a helper
// module that the distribution installs where the toolkit does not look, so the page is asked
// through a script.
std::string page_text(const StatisticsView& page) {
    wxString text;
    // A failed script gives a marker text instead of an error, so a caller that polls simply tries
    // again, and a failed expectation prints the marker.
    if (!page.html_view.browser->RunScript(wxS("document.body.innerText"), &text)) return "(the script failed)";
    return collapse_spaces(text.utf8_string());
}

// Picks the smallest path, so that the same file is used in each run whatever order the folder is
// listed in. The result is nullopt if the folder is missing or holds no file ending in ".rep".
std::optional<std::filesystem::path> first_legacy_replay() {
    const std::filesystem::path folder = std::filesystem::path(VANTORA_REPLAYS_DIR) / "legacy";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With an error code passed in, a folder that cannot be opened gives an empty range instead of
    // an exception, and the test that asked can be skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".rep") files.push_back(entry.path());
    }
    if (files.empty()) return std::nullopt;
    return *std::min_element(files.begin(), files.end());
}

// Has to run after a successful load and before the replay goes to the page. The expected report
// is built from the same analysed object, so both sides of the comparison rest on the same
// figures.
void analyse(Replay& replay) {
    replay.analyse_actions();
    replay.compute_local_rates(60);
}

// A game whose names need escaping and whose players act after the start-up exclusion.
std::string fixture_replay() {
    // The second player's name is the sharpest check: written into the report unescaped, "<Co>"
    // would be read as a tag and would be missing from the text the browser shows.
    return test::ReplayBuilder()
        .game_name("Fixture & friends")
        .map("Plateau <2>")
        .creator("Ann")
        .player(0, "Ann", test::race_protoss)
        .player(1, "Bo & <Co>", test::race_zerg)
        .commands(test::CommandBlocks()
                      .block(3000, {0x00, 0x18})
                      .block(3100, {0x01, 0x18})
                      .block(4000, {0x00, 0x18, 0x01, 0x18})
                      .bytes())
        .str();
}

// The first page of a fresh web engine can take a few seconds under a virtual display.
constexpr std::chrono::seconds page_timeout(20);

// Counts the browser's finished loads of one address.
class LoadWatcher {
public:
    // Loads that finished before this point are not counted, so a new watcher starts at zero for
    // each address.
    explicit LoadWatcher(wxWebView* browser) : browser_(browser) {
        browser_->Bind(wxEVT_WEBVIEW_LOADED, &LoadWatcher::on_loaded, this);
    }
    ~LoadWatcher() {
        // The browser may go before the watcher, and the weak reference is then null. If the
        // browser outlives the watcher, the handler has to be unbound, or the next load would call
        // a destroyed object.
        if (wxWebView* browser = browser_.get()) browser->Unbind(wxEVT_WEBVIEW_LOADED, &LoadWatcher::on_loaded, this);
    }
    // The binding holds this object's address. A copy would not be bound itself, yet its
    // destructor would try to unbind.
    LoadWatcher(const LoadWatcher&) = delete;
    LoadWatcher& operator=(const LoadWatcher&) = delete;

    // The comparison is exact, so the address must be spelled as the browser reports it, which is
    // what address_of() is for.
    int loads_of(const std::string& address) const {
        return static_cast<int>(std::count(loaded_.begin(), loaded_.end(), address));
    }
    // Pumps events until `address` has finished loading `count` times.
    bool wait_for(const std::string& address, int count = 1) const {
        // Counts from the making of the watcher, not from this call. To wait for a further load,
        // pass the present count plus one. More loads than asked for also satisfy the wait.
        return test::pump_until([&] { return loads_of(address) >= count; }, page_timeout);
    }

private:
    void on_loaded(wxWebViewEvent& event) {
        loaded_.push_back(event.GetURL().utf8_string());
        // Lets the event go on to other handlers of the same browser, which would otherwise not
        // see that the load has finished.
        event.Skip();
    }

    wxWeakRef<wxWebView> browser_;
    // One entry per finished load, in order of arrival. Repeated addresses are kept, since
    // loads_of() counts them.
    std::vector<std::string> loaded_;
};

class StatisticsViewTest : public test::FrameTest {
protected:
    // A page made in the frame, laid out, and showing its first text, so that a later load of the
    // same file is told apart from the first one.
    std::unique_ptr<StatisticsView> make_page() {
        auto page = std::make_unique<StatisticsView>();
        if (!page->create(frame_)) {
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and the page is returned without its windows. Callers therefore assert
            // has_browser() before they touch the browser.
            ADD_FAILURE() << "template 108 cannot be loaded";
            return page;
        }
        frame_->SendSizeEvent();
        test::pump_events();
        // A page without a report file is not waited for: one test below makes such a page on
        // purpose, and the first text is expected only where there is a file to show. The text is
        // polled because the load ends at some later turn of the event loop.
        if (page->html_view.has_browser() && !page->report_path().empty()) {
            EXPECT_TRUE(test::pump_until([&] { return page_text(*page) == "Replay is not loaded"; }, page_timeout))
                << page_text(*page);
        }
        return page;
    }

    static std::string address_of(const StatisticsView& page) { return browser_address(page.report_path()); }
};

TEST_F(StatisticsViewTest, AFreshPageShowsThatNoReplayIsLoaded) {
    auto page = make_page();
    ASSERT_TRUE(page->html_view.has_browser());

    EXPECT_EQ(file_bytes(page->report_path()), std::optional<std::string>("Replay is not loaded"));
    EXPECT_TRUE(page->html_view.hwnd->IsShown());
    EXPECT_EQ(page->html_view.hwnd->GetParent(), page->control<wxWindow>(1018));
    EXPECT_FALSE(page->html_view.browser->IsContextMenuEnabled());

    // make_page() has already waited for this text, so it can be read without pumping again.
    EXPECT_EQ(page_text(*page), "Replay is not loaded");
    EXPECT_EQ(page->html_view.browser->GetCurrentURL().utf8_string(), address_of(*page));
}

struct ReplayCase {
    const char* name;
    bool real;  // a replay of the corpus; otherwise the built fixture
};

class StatisticsViewReplayTest : public StatisticsViewTest, public testing::WithParamInterface<ReplayCase> {};

TEST_P(StatisticsViewReplayTest, UpdateWritesTheReportAndTheViewShowsIt) {
    Replay replay;
    if (GetParam().real) {
        const std::optional<std::filesystem::path> file = first_legacy_replay();
        // Without the corpus the case is skipped and not failed; the built fixture still runs.
        if (!file) GTEST_SKIP() << "no replays in " << VANTORA_REPLAYS_DIR << "/legacy";
        std::ifstream stream(*file, std::ios::binary);
        ASSERT_NO_THROW(replay.load(stream));
    } else {
        std::istringstream stream(fixture_replay());
        ASSERT_NO_THROW(replay.load(stream));
    }
    analyse(replay);
    // With no players the loop over the names at the end would check nothing and pass.
    ASSERT_FALSE(replay.players().empty());

    auto page = make_page();
    ASSERT_TRUE(page->html_view.has_browser());
    const std::string address = address_of(*page);
    LoadWatcher watcher(page->html_view.browser.get());
    // The watcher is new and no events have run since it was bound, so this is 0 and the wait
    // below is for the first load that update() brings about.
    const int loads_before = watcher.loads_of(address);

    const auto started = std::chrono::steady_clock::now();
    page->update(replay);
    // Compared before any events are pumped by the test: the file must be complete when update()
    // returns, while the view may follow later.
    EXPECT_EQ(file_bytes(page->report_path()), std::optional<std::string>(build_statistics_report(replay)));
    ASSERT_TRUE(watcher.wait_for(address, loads_before + 1));
    const auto shown = std::chrono::steady_clock::now();
    // Kept as a property in the test results for information. No expectation is set on it; only
    // page_timeout limits the wait.
    RecordProperty("update_to_page_shown_ms",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(shown - started).count()));

    const std::string text = page_text(*page);
    EXPECT_NE(text.find("Game Duration"), std::string::npos) << text;
    for (const int slot : replay.players()) {
        // The name gets the same treatment as the page's text. Otherwise a name with two spaces in
        // a row would not be found, as the page's text has only one there.
        const std::string name = collapse_spaces(strip_codes(replay.header.slot(slot).name));
        SCOPED_TRACE(name);
        EXPECT_NE(text.find(name), std::string::npos) << text;
    }
}

// The case's name ends the test's name, as in "UpdateWritesTheReportAndTheViewShowsIt/fixture", so
// one of them can be chosen with a filter.
INSTANTIATE_TEST_SUITE_P(Replays, StatisticsViewReplayTest,
                         testing::Values(ReplayCase{"legacy", true}, ReplayCase{"fixture", false}),
                         [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

TEST_F(StatisticsViewTest, AReplayThatIsNotLoadedChangesNeitherFileNorView) {
    Replay loaded;
    std::istringstream stream(fixture_replay());
    ASSERT_NO_THROW(loaded.load(stream));
    analyse(loaded);

    auto page = make_page();
    ASSERT_TRUE(page->html_view.has_browser());
    const std::string address = address_of(*page);
    LoadWatcher watcher(page->html_view.browser.get());
    page->update(loaded);
    ASSERT_TRUE(watcher.wait_for(address, watcher.loads_of(address) + 1));
    const std::string report = build_statistics_report(loaded);
    // Taken once the report has been shown, as the mark against which a needless reload would be
    // seen.
    const int loads = watcher.loads_of(address);

    // A load that failed half-way leaves the replay unloaded, as a fresh one is.
    Replay failed;
    std::istringstream damaged("not a replay");
    EXPECT_THROW(failed.load(damaged), Replay::E);
    page->update(failed);
    const Replay fresh;
    page->update(fresh);
    // That nothing happens gives no event to wait for, so a fixed number of rounds gives a wrongly
    // started load the chance to show itself.
    for (int round = 0; round < 20; ++round) test::pump_events();

    EXPECT_EQ(file_bytes(page->report_path()), std::optional<std::string>(report));
    EXPECT_EQ(watcher.loads_of(address), loads);
    EXPECT_FALSE(page->html_view.browser->IsBusy());
    EXPECT_NE(page_text(*page).find("Bo & <Co>"), std::string::npos);
}

TEST_F(StatisticsViewTest, EachPageOwnsAPrivateFileThatGoesWithIt) {
    // Declared before the pages and so destroyed after them, even when an assertion ends the test
    // early: the folder is still there when the pages remove their files.
    const test::TemporaryHome home;
    std::unique_ptr<StatisticsView> first, second;
    {
        // The variable is needed only while the pages are constructed. Their files are expected in
        // this folder although report_path() is asked after the scope has ended.
        const test::ScopedEnv folder("TMPDIR", home.path().string());
        first = std::make_unique<StatisticsView>();
        second = std::make_unique<StatisticsView>();
    }

    const std::string first_path = first->report_path();
    const std::string second_path = second->report_path();
    EXPECT_NE(first_path, second_path);
    for (const std::string& path : {first_path, second_path}) {
        SCOPED_TRACE(path);
        const std::filesystem::path file(path);
        EXPECT_EQ(file.parent_path(), home.path());
        const std::string name = file.filename().string();
        EXPECT_EQ(name.rfind("vnt", 0), 0u);
        // "vnt" and ".tmp.html" make 12 characters, so a longer name has at least one more between
        // them, as in "vntAb12Cd.tmp.html". That part is what can differ from page to page.
        ASSERT_GT(name.size(), std::string("vnt.tmp.html").size());
        EXPECT_EQ(name.substr(name.size() - 9), ".tmp.html");

        struct stat status {};
        // lstat does not follow links, so a symbolic link at this path would fail the check for a
        // regular file.
        ASSERT_EQ(lstat(path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        // The mask drops the bits for the file's type and keeps the permissions with the special
        // bits. What is left must be read and write for the owner and nothing else.
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }

    // A page with windows: the windows go first, as with every page, then the object takes its file.
    ASSERT_TRUE(first->create(frame_));
    test::pump_events();
    EXPECT_EQ(file_bytes(first_path), std::optional<std::string>("Replay is not loaded"));
    first->hwnd->Destroy();
    EXPECT_FALSE(first->html_view.has_browser());
    first.reset();
    // This page never had windows, so its file must go with the object itself and not with a
    // window.
    second.reset();
    EXPECT_FALSE(std::filesystem::exists(first_path));
    EXPECT_FALSE(std::filesystem::exists(second_path));
}

TEST_F(StatisticsViewTest, ATextReplacesTheWholeFileAndNoLinkAtItsNameIsFollowed) {
    const test::TemporaryHome home;
    std::unique_ptr<StatisticsView> page;
    {
        const test::ScopedEnv folder("TMPDIR", home.path().string());
        page = make_page();
    }
    ASSERT_TRUE(page->html_view.has_browser());
    const std::string path = page->report_path();
    // The long text comes first so that the short one would leave a tail of x's behind if the file
    // were not cut to its new length.
    page->show_text(std::string(5000, 'x'));
    page->show_text("short");
    EXPECT_EQ(file_bytes(path), std::optional<std::string>("short"));

    // Someone who could move the file away and leave a link in its place gets nothing written
    // through the link: the page writes into the file it created.
    const std::filesystem::path moved = home.path() / "moved.html";
    const std::filesystem::path victim = home.path() / "victim.txt";
    // The stream is a temporary, closed at the end of the statement, so "keep" is on disk before
    // the link is made.
    std::ofstream(victim) << "keep";
    // A rename changes the name and leaves the file as it is, so text that turns up in moved.html
    // was written to the file the page had created and not to whatever now bears its name.
    std::filesystem::rename(path, moved);
    std::filesystem::create_symlink(victim, path);
    page->show_text("planted");
    EXPECT_EQ(file_bytes(victim.string()), std::optional<std::string>("keep"));
    EXPECT_EQ(file_bytes(moved.string()), std::optional<std::string>("planted"));

    page->hwnd->Destroy();
    page.reset();
    // Destroying the page removes what stands at its path. That is the link by now, and the file
    // it points to must survive.
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST_F(StatisticsViewTest, WithoutATemporaryFolderThePageStillShowsUp) {
    std::unique_ptr<StatisticsView> page;
    {
        const test::ScopedEnv folder("TMPDIR", "/nonexistent-folder-of-vantora");
        page = make_page();
    }
    EXPECT_EQ(page->report_path(), "");
    ASSERT_TRUE(page->html_view.has_browser());
    EXPECT_TRUE(page->html_view.hwnd->IsShown());
    Replay replay;
    std::istringstream stream(fixture_replay());
    ASSERT_NO_THROW(replay.load(stream));
    // The page has no file to write, so nothing is expected of its text here; the step only takes
    // an update and its events through the page in that state.
    page->update(replay);
    test::pump_events();
}

TEST_F(StatisticsViewTest, ThePlaceholderAndTheViewFollowThePageSize) {
    auto page = make_page();
    ASSERT_TRUE(page->html_view.has_browser());
    wxWindow* placeholder = page->control<wxWindow>(1018);
    ASSERT_NE(placeholder, nullptr);

    for (const wxSize size : {wxSize(640, 480), wxSize(300, 200), wxSize(4, 4)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        page->hwnd->SetSize(size);
        test::pump_events();
        const wxSize client = page->hwnd->GetClientSize();
        // A margin of 3 pixels on each side takes 6 from both directions: a client area of 300 x
        // 200 leaves 294 x 194. For 4 x 4 the difference is -2, which becomes 0.
        const wxSize inner(std::max(client.x - 6, 0), std::max(client.y - 6, 0));
        EXPECT_EQ(placeholder->GetRect(), wxRect(wxPoint(3, 3), inner));
        // A rectangle made from a size alone starts at (0, 0), so the view must fill the
        // placeholder and the browser must fill the view.
        EXPECT_EQ(page->html_view.hwnd->GetRect(), wxRect(placeholder->GetClientSize()));
        EXPECT_EQ(page->html_view.browser->GetRect(), wxRect(page->html_view.hwnd->GetClientSize()));
    }
}

TEST_F(StatisticsViewTest, WithoutABrowserThePageStaysAsTheTemplateMadeIt) {
    // A view that was never made stands for one the web engine refused.
    HtmlView view;
    EXPECT_FALSE(view.has_browser());
    EXPECT_FALSE(view.navigate("/tmp/anything.html"));
    // Without a parent, creation must report failure and leave no window behind, which the next
    // two lines confirm.
    EXPECT_FALSE(view.create(nullptr));
    EXPECT_FALSE(view.has_browser());
    EXPECT_EQ(view.hwnd.get(), nullptr);
}

TEST_F(StatisticsViewTest, NavigatingToNothingLeavesTheBrowserAlone) {
    auto page = make_page();
    ASSERT_TRUE(page->html_view.has_browser());
    const std::string address = address_of(*page);
    LoadWatcher watcher(page->html_view.browser.get());
    ASSERT_TRUE(page->html_view.navigate(page->report_path()));
    // The ordinary load has to finish first. Otherwise its own late arrival could not be told from
    // one caused by the empty address.
    ASSERT_TRUE(watcher.wait_for(address));

    EXPECT_FALSE(page->html_view.navigate(""));
    for (int round = 0; round < 10; ++round) test::pump_events();
    EXPECT_EQ(watcher.loads_of(address), 1);
    EXPECT_FALSE(page->html_view.browser->IsBusy());
    EXPECT_EQ(page->html_view.browser->GetCurrentURL().utf8_string(), address);
}

TEST(BrowserAddress, PathsBecomeFileUrlsAndUrlsStay) {
    struct Case {
        std::string target;
        std::string expected;
    };
    // Relative targets are expected under the working directory. Its path goes into the expected
    // addresses unescaped, so it must consist of characters that need no percent-encoding.
    const std::string here = std::filesystem::current_path().generic_string();
    // Unescaped, '#' and '?' would end the path and begin a fragment or a query, and '%' would
    // begin an escape. Other characters are escaped byte by byte in UTF-8, so the one letter C3 A9
    // becomes "%C3%A9". The last case has no scheme in spite of its colon: it is a relative file
    // name, with ':' as %3A and '\' as %5C.
    const std::vector<Case> cases = {
        {"", ""},
        {"/tmp/vntAb12Cd.tmp.html", "file:///tmp/vntAb12Cd.tmp.html"},
        {"/tmp/a b#c?d%e.html", "file:///tmp/a%20b%23c%3Fd%25e.html"},
        {"/tmp/\xC3\xA9t\xC3\xA9.html", "file:///tmp/%C3%A9t%C3%A9.html"},
        {"/tmp/-._~", "file:///tmp/-._~"},
        {"report.html", "file://" + here + "/report.html"},
        {"file:///tmp/x.html", "file:///tmp/x.html"},
        {"about:blank", "about:blank"},
        {"C:\\temp\\x.html", "file://" + here + "/C%3A%5Ctemp%5Cx.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(browser_address(c.target), c.expected);
    }
}

}  // namespace
}  // namespace vantora
