// The tab host: one page per tab, the selected one shown, every page over the display area.

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "ui/dialog_view.h"
#include "ui/tab_host.h"
#include "tests/gui/gui_test_support.h"

namespace vantora {
namespace {

// Puts three template pages into a tab host and checks that the notebook's selection, the host's
// current page and the visibility of the page windows agree. Each test starts from the first page
// shown, then selects, clicks, resizes or adds, pumps events, and compares the whole state through
// expect_only_shown().
class Page : public DialogView {
public:
    explicit Page(int id) : id_(id) {}
    int dialog_id() const override { return id_; }

private:
    int id_;
};

class Host : public TabHost {
public:
    // Set on construction, as it has to be in place before SetUp() calls create().
    Host() { creation.visible = true; }
};

class TabHostTest : public test::FrameTest {
protected:
    TabHostTest() : FrameTest(wxSize(700, 500)) {}
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(host_.create(frame_));
        host_.hwnd->SetSize(0, 0, 600, 400);
        // The order of adding gives the tab indexes the tests use: first_ is 0, second_ is 1 and
        // third_ is 2.
        for (Page* page : {&first_, &second_, &third_}) ASSERT_TRUE(host_.add_page(*page, "tab"));
        test::pump_events();
    }

    // Exactly `page` is shown, and its tab is the selected one.
    void expect_only_shown(const Page& page, int index) {
        EXPECT_EQ(host_.tab_hwnd->GetSelection(), index);
        EXPECT_EQ(host_.current_page, &page);
        for (const Page* other : {&first_, &second_, &third_}) {
            EXPECT_EQ(other->hwnd->IsShown(), other == &page) << "page " << other->dialog_id();
            // Unlike IsShown(), this also needs the host and its parents to be visible, so a page
            // inside a hidden host would not pass.
            EXPECT_EQ(other->hwnd->IsShownOnScreen(), other == &page) << "page " << other->dialog_id();
        }
    }

    Host host_;
    Page first_{108}, second_{110}, third_{102};
};

TEST_F(TabHostTest, TheFirstPageIsShownAtOnceAndTheOthersWait) {
    EXPECT_EQ(host_.tab_hwnd->GetPageCount(), 3u);
    for (const Page* page : {&first_, &second_, &third_}) EXPECT_EQ(page->hwnd->GetParent(), host_.tab_hwnd);
    expect_only_shown(first_, 0);
}

TEST_F(TabHostTest, SelectingAPageShowsItAndHidesThePrevious) {
    EXPECT_TRUE(host_.select_page(third_.hwnd));
    test::pump_events();
    expect_only_shown(third_, 2);
    EXPECT_TRUE(host_.select_page(second_.hwnd));
    test::pump_events();
    expect_only_shown(second_, 1);
}

TEST_F(TabHostTest, AWindowThatIsNoPageChangesNothing) {
    // Starts from the second page, so that a wrong fall back to the first would be noticed.
    ASSERT_TRUE(host_.select_page(second_.hwnd));
    EXPECT_FALSE(host_.select_page(frame_));
    EXPECT_FALSE(host_.select_page(host_.tab_hwnd));
    EXPECT_FALSE(host_.select_page(nullptr));
    test::pump_events();
    expect_only_shown(second_, 1);
}

TEST_F(TabHostTest, ChoosingATabEndsLikeSelectingItsPage) {
    // A click on the third tab, as a person would do it.
    const wxPoint origin = host_.tab_hwnd->GetScreenPosition();
    int hit_x = -1;
    // Tab widths depend on theme and font, so the row 10 pixels down is searched for the first
    // point the notebook assigns to index 2.
    for (int x = 0; x < 600; ++x) {
        if (host_.tab_hwnd->HitTest(wxPoint(x, 10)) == 2) {
            hit_x = x;
            break;
        }
    }
    ASSERT_GE(hit_x, 0) << "the third tab is not found";
    wxUIActionSimulator mouse;
    // Five pixels further in, so that the click does not land on the tab's very edge.
    mouse.MouseMove(origin + wxPoint(hit_x + 5, 10));
    mouse.MouseClick();
    ASSERT_TRUE(test::pump_until([&] { return host_.tab_hwnd->GetSelection() == 2; }));
    test::pump_events();
    expect_only_shown(third_, 2);
}

TEST_F(TabHostTest, ResizingMovesEveryPageToTheDisplayArea) {
    host_.hwnd->SetSize(0, 0, 500, 300);
    test::pump_events();
    EXPECT_EQ(host_.tab_hwnd->GetRect(), wxRect(0, 0, 500, 300));
    const wxRect shown = first_.hwnd->GetRect();
    EXPECT_LT(shown.width, 500);
    EXPECT_GT(shown.width, 450);
    EXPECT_LT(shown.height, 300);
    EXPECT_GT(shown.y, 0);
    // The hidden pages must have been resized as well, not just the one on show.
    for (const Page* page : {&second_, &third_}) EXPECT_EQ(page->hwnd->GetRect(), shown) << page->dialog_id();
    // The area is the notebook's own: a page shown later sits where the toolkit puts it.
    ASSERT_TRUE(host_.select_page(third_.hwnd));
    test::pump_events();
    EXPECT_EQ(third_.hwnd->GetRect(), shown);
}

TEST_F(TabHostTest, APageThatCannotBeMadeGetsNoTab) {
    Page missing(999);
    EXPECT_FALSE(host_.add_page(missing, "missing"));
    EXPECT_EQ(host_.tab_hwnd->GetPageCount(), 3u);
    expect_only_shown(first_, 0);
}

}  // namespace
}  // namespace vantora
