// The main window and the program's start and stop: title, icon, the tab host inset on the
// gradient background, the About page, and the settings written only at the end.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/main_window.h"
#include "ui/resources.h"
#include "store/settings.h"
#include "app/settings_session.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/replay_fixtures.h"

namespace vantora {
namespace {

// Every value of the settings, as the store holds it after a run with the default choices
// (no folder is known: the game's key has no install path here).
void expect_every_setting(const std::string& store, bool show_apm) {
    const std::string lines[] = {
        "\"browser_sort_mode\"=dword:00000000",
        "\"browser_sort_ascending\"=\"true\"",
        "\"browser_show_races\"=\"true\"",
        "\"browser_scan_subfolders\"=\"true\"",
        "\"recent_file\"=\"\"",
        "\"folder\"=\"\"",
        std::string("\"show_apm\"=\"") + (show_apm ? "true" : "false") + "\"",
        "\"show_eapm\"=\"true\"",
        "\"trends_sort_column\"=dword:00000001",
        "\"trends_sort_ascending\"=\"false\"",
    };
    for (const std::string& line : lines) EXPECT_NE(store.find(line), std::string::npos) << line << "\n" << store;
    for (int i = 0; i < 10; ++i) {
        const std::string line = "\"recent_folder0" + std::to_string(i) + "\"=\"\"";
        EXPECT_NE(store.find(line), std::string::npos) << line;
    }
}

wxColour pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The grey of the background at row y of a client area `height` rows high.
int expected_grey(int y, int height) {
    const int middle = height >> 1;
    const double grey = 0x90, white = 0xFF;
    if (y < middle) return static_cast<int>(grey + (white - grey) * y / middle);
    return static_cast<int>(white - (white - grey) * (y - middle) / (height - middle));
}

// Everything the process writes to its standard error while the object lives; the toolkit's
// warnings go there.
class CapturedStderr {
public:
    explicit CapturedStderr(std::filesystem::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~CapturedStderr() { restore(); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // Ends the capture and gives what was written.
    std::string finish() {
        restore();
        return test::read_file(file_);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    std::filesystem::path file_;
    int saved_ = -1;
};

// The one child of `parent` that is a T; null when there is none or more than one.
template <class T>
T* only_child(const wxWindow* parent) {
    T* found = nullptr;
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* candidate = dynamic_cast<T*>(child)) {
            if (found != nullptr) return nullptr;
            found = candidate;
        }
    }
    return found;
}

// The windows below `window` whose size is negative, with their sizes.
void find_negative_sizes(const wxWindow* window, std::vector<std::string>& found) {
    for (const wxWindow* child : window->GetChildren()) {
        const wxSize size = child->GetSize();
        if (size.x < 0 || size.y < 0) {
            found.push_back(wxString(child->GetClassInfo()->GetClassName()).utf8_string() + " " + std::to_string(size.x) + "x" +
                            std::to_string(size.y));
        }
        find_negative_sizes(child, found);
    }
}

void expect_grey(const wxImage& image, int x, int y, int level) {
    const wxColour colour = pixel(image, x, y);
    EXPECT_NEAR(colour.Red(), level, 6) << "at " << x << "," << y;
    EXPECT_EQ(colour.Red(), colour.Green()) << "at " << x << "," << y;
    EXPECT_EQ(colour.Red(), colour.Blue()) << "at " << x << "," << y;
}

TEST(Program, StartsWithItsPagesOnTheBrowserPageAndSavesEverySettingAtTheEnd) {
    test::TemporaryHome home;
    bool checked = false;
    {
        SettingsSession session;
        settings.show_apm = false;
        wxTheApp->CallAfter([&] {
            auto* window = dynamic_cast<wxFrame*>(wxWindow::FindWindowByName("RODEVEDO_MAINWND_CLASS"));
            if (window == nullptr) {
                ADD_FAILURE() << "no main window";
                wxTheApp->ExitMainLoop();
                return;
            }
            EXPECT_EQ(window->GetTitle(), "Vantora");
            EXPECT_TRUE(window->IsShown());
            EXPECT_FALSE(window->GetIcons().IsEmpty());
            wxWindow* host = wxWindow::FindWindowByName("TAB_CLASS", window);
            ASSERT_NE(host, nullptr);
            auto* notebook = dynamic_cast<wxNotebook*>(host->GetChildren().front());
            ASSERT_NE(notebook, nullptr);
            EXPECT_TRUE(test::pump_until([&] { return notebook->GetCurrentPage()->IsShownOnScreen(); }));
            // The pages in their order, and with nothing remembered the Browser page shown.
            std::vector<std::string> labels;
            for (std::size_t i = 0; i < notebook->GetPageCount(); ++i) {
                labels.push_back(notebook->GetPageText(i).utf8_string());
            }
            EXPECT_EQ(labels, (std::vector<std::string>{"Graph", "Statistics", "Actions", "Build", "Browser", "Trends", "About"}));
            EXPECT_EQ(notebook->GetPageText(notebook->GetSelection()), "Browser");
            // Nothing is written while the program runs.
            EXPECT_FALSE(std::filesystem::exists(home.settings_store()));
            checked = true;
            window->Close();
        });
        run_main_window();
        EXPECT_EQ(wxWindow::FindWindowByName("RODEVEDO_MAINWND_CLASS"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(home.settings_store()));
    }
    EXPECT_TRUE(checked);
    expect_every_setting(test::read_file(home.settings_store()), false);
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.create());
        window_.hwnd->Show();
        test::pump_events();
    }
    void TearDown() override {
        window_.hwnd->Destroy();
        test::pump_events();
    }

    void resize_client(int width, int height) {
        window_.hwnd->SetClientSize(width, height);
        test::pump_until([&] { return window_.hwnd->GetClientSize() == wxSize(width, height); });
        test::pump_events();
    }

    test::TemporaryHome home_;
    MainWindow window_;
};

TEST_F(MainWindowTest, TheTabHostSitsEightPixelsInsideOnTheGradient) {
    // A black page, which no part of the gradient is.
    ASSERT_TRUE(window_.tab_host.select_page(window_.about_view.hwnd));
    for (const wxSize size : {wxSize(640, 401), wxSize(500, 300)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        resize_client(size.x, size.y);
        ASSERT_EQ(window_.hwnd->GetClientSize(), size);
        EXPECT_EQ(window_.tab_host.hwnd->GetRect(), wxRect(8, 8, size.x - 16, size.y - 16));
        const wxImage image = test::capture(window_.hwnd).ConvertToImage();
        const int w = size.x, h = size.y;
        // Grey at the top and bottom edges, white at the middle.
        expect_grey(image, 3, 0, 0x90);
        expect_grey(image, w - 3, h - 1, 0x90);
        expect_grey(image, 3, h >> 1, 0xFF);
        // The margin shows the gradient on every side of the tab host.
        for (const int y : {h / 4, h / 2 + h / 5}) {
            expect_grey(image, 4, y, expected_grey(y, h));
            expect_grey(image, w - 4, y, expected_grey(y, h));
        }
        expect_grey(image, w / 2, 4, expected_grey(4, h));
        expect_grey(image, w / 2, h - 4, expected_grey(h - 4, h));
        // Inside the margin the tab host covers the background.
        const wxColour inside = pixel(image, w / 2, h / 2);
        EXPECT_FALSE(inside.Red() == inside.Green() && inside.Red() >= 0xF8) << "the background shows through";
    }
}

// The library lives in the user's data folder and is the one the Browser brings up to date.
TEST_F(MainWindowTest, TheBrowserUpdatesTheWindowsLibraryInTheDataFolder) {
    EXPECT_EQ(window_.library.file(), home_.path() / "data" / "rodevedo" / "library.db");
    EXPECT_TRUE(window_.library.is_open()) << window_.library.open_error();
    EXPECT_EQ(window_.browser_view.library, &window_.library);
}

TEST_F(MainWindowTest, AWindowSmallerThanItsMarginsGivesNoChildANegativeSize) {
    resize_client(640, 401);
    const wxRect page_area = window_.statistics_view.hwnd->GetRect();
    CapturedStderr errors(home_.path() / "stderr.txt");
    resize_client(10, 10);
    ASSERT_EQ(window_.hwnd->GetClientSize(), wxSize(10, 10));
    std::vector<std::string> negative;
    find_negative_sizes(window_.hwnd, negative);
    EXPECT_THAT(negative, testing::IsEmpty());
    EXPECT_EQ(window_.tab_host.hwnd->GetSize(), wxSize(0, 0));
    resize_client(640, 401);
    EXPECT_EQ(errors.finish(), "");
    // Back at its size, every page has its area again.
    EXPECT_EQ(window_.tab_host.hwnd->GetRect(), wxRect(8, 8, 624, 385));
    const DialogView* pages[] = {&window_.statistics_view, &window_.about_view};
    for (const DialogView* page : pages) {
        EXPECT_EQ(page->hwnd->GetRect(), page_area) << page->dialog_id();
    }
}

// A start as the program makes it, with a replay on every page, and then every page at small
// sizes: the toolkit has nothing to complain about (a control below its minimum size, a negative
// size given to a scroll bar).
TEST(MainWindowWarnings, ANormalStartAndEveryPageAtSmallSizesGiveTheToolkitNothingToComplainAbout) {
    test::TemporaryHome home;
    const std::filesystem::path replay = home.path() / "game.rep";
    test::write_file(replay, test::fixture_replay("Ann"));
    const Settings saved = settings;
    settings.recent_file = replay.string();
    {
        test::ToolkitWarnings warnings;
        MainWindow window(home.path() / "rodevedo.dat");
        ASSERT_TRUE(window.create());
        window.hwnd->Show();
        test::pump_events();
        ASSERT_EQ(window.hwnd->GetLabel(), wxString::FromUTF8("Vantora: " + replay.string()));
        EXPECT_THAT(warnings.messages(), testing::IsEmpty()) << "at the start";

        DialogView* const pages[] = {&window.graph_view, &window.statistics_view, &window.actions_view,
                                     &window.browser_view, &window.about_view};
        for (DialogView* page : pages) {
            SCOPED_TRACE(testing::Message() << "page " << page->dialog_id());
            ASSERT_TRUE(window.tab_host.select_page(page->hwnd));
            for (const wxSize size : {wxSize(320, 240), wxSize(260, 180), wxSize(800, 600)}) {
                SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
                test::ToolkitWarnings resized;
                window.hwnd->SetSize(size);
                test::pump_until([&] { return window.hwnd->GetSize() == size; });
                test::pump_events();
                EXPECT_THAT(resized.messages(), testing::IsEmpty());
            }
        }
        window.hwnd->Destroy();
        test::pump_events();
    }
    settings = saved;
}

TEST_F(MainWindowTest, TheAboutPageShowsThePictureAndTheVersionOnBlack) {
    ASSERT_TRUE(window_.tab_host.select_page(window_.about_view.hwnd));
    ASSERT_TRUE(test::pump_until([&] { return window_.about_view.hwnd->IsShownOnScreen(); }));
    ASSERT_EQ(window_.tab_host.current_page, &window_.about_view);
    // Neither control has an id of its own: each is the page's one control of its kind.
    auto* picture = only_child<wxStaticBitmap>(window_.about_view.hwnd);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetId(), wxID_STATIC);
    const wxImage expected = resource_bitmap(105).ConvertToImage();
    const wxImage shown = test::capture(picture).ConvertToImage();
    ASSERT_EQ(shown.GetSize(), expected.GetSize());
    for (const wxPoint at : {wxPoint(5, 5), wxPoint(160, 40), wxPoint(100, 150), wxPoint(300, 220)}) {
        EXPECT_EQ(pixel(shown, at.x, at.y), pixel(expected, at.x, at.y)) << at.x << "," << at.y;
    }
    auto* version = only_child<wxStaticText>(window_.about_view.hwnd);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetId(), wxID_STATIC);
    EXPECT_EQ(version->GetLabel(), "Vantora v1.01a");
    const wxImage text = test::capture(version).ConvertToImage();
    int white = 0, other = 0;
    for (int y = 0; y < text.GetHeight(); ++y) {
        for (int x = 0; x < text.GetWidth(); ++x) {
            const wxColour c = pixel(text, x, y);
            if (c.Red() > 200 && c.Green() > 200 && c.Blue() > 200) ++white;
            else if (!(c.Red() == c.Green() && c.Green() == c.Blue())) ++other;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_EQ(other, 0) << "the version line is white on black";
}

TEST_F(MainWindowTest, TheCloseCommandDestroysTheWindowAndEndsTheLoop) {
    wxWeakRef<wxWindow> frame = window_.hwnd;
    bool closed = false;
    wxTheApp->CallAfter([&] {
        closed = true;
        frame->Close();
    });
    wxTheApp->MainLoop();
    EXPECT_TRUE(closed);
    test::pump_until([&] { return !frame; });
    EXPECT_FALSE(frame);
    // TearDown destroys the window again; give it one that still exists.
    window_.hwnd = new wxFrame(nullptr, wxID_ANY, "stand-in");
}

// A scan repaints its progress from inside its loop, and a close of the window can come then. The
// close waits for the scan: its catalogue is written, no report box is left behind without its
// window, and then the window goes.
TEST(MainWindowScan, ACloseDuringAScanWaitsForItAndSkipsTheReport) {
    test::TemporaryHome home;
    const Settings saved_settings = settings;
    test::TempFolder replays;
    for (int i = 0; i < 8; ++i) test::write_file(replays.path() / ("g" + std::to_string(i) + ".rep"), test::fixture_replay("P" + std::to_string(i)));
    settings.folder = replays.path().string();
    settings.recent_file = "";
    std::vector<std::string> boxes;
    DialogSeams seams = test::failing_dialogs();
    seams.message_box = [&](wxWindow*, const std::string& text, const std::string& caption, long) {
        boxes.push_back(caption + ": " + text);
        return wxOK;
    };
    const test::ScopedDialogs dialogs(seams);
    {
        MainWindow window(home.path() / "rodevedo.dat");
        ASSERT_TRUE(window.create());
        window.hwnd->Show();
        test::pump_events();
        wxWeakRef<wxWindow> frame = window.hwnd;
        // The window manager's close request waits in the window system's queue; every step of
        // the bar is painted, and the first paint lets the request in.
        GdkEvent* request = gdk_event_new(GDK_DELETE);
        request->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(frame->GetHandle())));
        request->any.send_event = TRUE;
        gdk_event_put(request);
        gdk_event_free(request);
        window.browser_view.repaint_interval = std::chrono::milliseconds(0);
        window.browser_view.run_scan(false);

        EXPECT_THAT(boxes, testing::IsEmpty());
        EXPECT_FALSE(window.browser_view.scanning());
        EXPECT_TRUE(test::pump_until([&] { return !frame; }));
        ReplayCatalog written(home.path() / "rodevedo.dat");
        EXPECT_EQ(written.size(), 8u);
    }
    settings = saved_settings;
}

TEST(Program, WithoutADisplaySaysSoAndFails) {
    test::TemporaryHome home;
    const std::filesystem::path errors = home.path() / "stderr.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + (home.path() / "config").string() +
                                "' '" VANTORA_PROGRAM "' 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(test::read_file(errors).find("vantora: the window system cannot be started"), std::string::npos)
        << test::read_file(errors);
    // The settings read at the start are still written back.
    expect_every_setting(test::read_file(home.settings_store()), true);
}

}  // namespace
}  // namespace vantora
