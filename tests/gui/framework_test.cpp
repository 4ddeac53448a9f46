// The window framework: which toolkit events reach which handler, and what is left to the toolkit.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "ui/custom_window.h"
#include "ui/dark_dialog_view.h"
#include "ui/dialog_view.h"
#include "tests/gui/gui_test_support.h"

namespace vantora {
namespace {

// Writes down every handler call.
class Recorder : public CustomWindow {
public:
    // The creation records must be filled in before create() is called, so the constructor does
    // it.
    Recorder() {
        window_class.class_name = "RECORDER_CLASS";
        creation.visible = true;
        creation.size = wxSize(200, 100);
    }
    // Calls are written as plain text, here "command 1017 0" for id 1017 with code 0, so that a
    // test can compare a whole sequence at once.
    void on_command(wxWindow*, int id, wxWindow* control, int code) override {
        calls.push_back("command " + std::to_string(id) + " " + std::to_string(code));
        last_control = control;
    }
    void on_size(wxWindow*, int type, int width, int height) override {
        calls.push_back("size " + std::to_string(type) + " " + std::to_string(width) + "x" + std::to_string(height));
    }
    void on_timer(wxWindow*, int id) override { calls.push_back("timer " + std::to_string(id)); }
    void on_lbutton_down(wxWindow*, bool double_click, int x, int y, unsigned keys) override {
        calls.push_back("down " + std::to_string(double_click) + " " + std::to_string(x) + "," + std::to_string(y) +
                        " " + std::to_string(keys));
    }
    void on_lbutton_up(wxWindow*, int x, int y, unsigned keys) override {
        calls.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(keys));
    }
    void on_mouse_move(wxWindow*, int x, int y, unsigned keys) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(keys));
    }
    long on_notify(wxWindow*, int id, const NotifyHeader& header) override {
        calls.push_back("notify " + std::to_string(id) + " " + std::to_string(header.code) + " item " +
                        std::to_string(header.item) + " column " + std::to_string(header.column));
        return 0;
    }
    void on_destroy(wxWindow*) override { calls.push_back("destroy"); }

    // Calls are kept in order of arrival. Creating a window may add some of its own, so tests
    // clear the list before the step they check, or count the entries they want.
    std::vector<std::string> calls;
    // Not owned; it is there to be compared with the control that sent the event.
    wxWindow* last_control = nullptr;
};

// The base class supplies frame_, the 600 by 400 parent in which most of these tests create their
// windows.
class FrameworkTest : public test::FrameTest {
protected:
    FrameworkTest() : FrameTest(wxSize(600, 400)) {}
};

TEST_F(FrameworkTest, ControlEventsArriveAsCommandsAndNotifications) {
    Recorder recorder;
    ASSERT_TRUE(recorder.create(frame_));
    // The controls are never deleted here: a wxWidgets parent window owns its children and deletes
    // them with itself.
    auto* button = new wxButton(recorder.hwnd, 1017, "Players...");
    auto* box = new wxCheckBox(recorder.hwnd, 1011, "Show APM");
    auto* choice = new wxChoice(recorder.hwnd, 1033);
    auto* list = new wxListCtrl(recorder.hwnd, 1021, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    auto* notebook = new wxNotebook(recorder.hwnd, 1050);

    struct Case {
        wxWindow* control;
        wxEventType type;
        const char* expected;
    };
    const Case cases[] = {
        {button, wxEVT_BUTTON, "command 1017 0"},
        {box, wxEVT_CHECKBOX, "command 1011 0"},
        {choice, wxEVT_CHOICE, "command 1033 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        recorder.calls.clear();
        wxCommandEvent event(c.type, c.control->GetId());
        // An event built by hand has no source, so it must be set for the handler to receive the
        // control.
        event.SetEventObject(c.control);
        // The event is handled before this call returns, so the record can be compared without
        // running the event loop. The command travels from the control up to its parent, where the
        // recorder hears it.
        EXPECT_TRUE(c.control->ProcessWindowEvent(event));
        EXPECT_EQ(recorder.calls, std::vector<std::string>{c.expected});
        EXPECT_EQ(recorder.last_control, c.control);
    }

    recorder.calls.clear();
    wxListEvent column(wxEVT_LIST_COL_CLICK, 1021);
    column.SetEventObject(list);
    // A column click concerns no row, so the notification is expected with column 3 and item -1.
    column.m_col = 3;
    list->ProcessWindowEvent(column);
    wxListEvent activation(wxEVT_LIST_ITEM_ACTIVATED, 1021);
    activation.SetEventObject(list);
    // An activated row is the reverse case: item 7 and column -1.
    activation.m_itemIndex = 7;
    list->ProcessWindowEvent(activation);
    // The event says that page 1 replaced page 0, but the notification carries neither number:
    // item and column are both -1.
    wxBookCtrlEvent tab(wxEVT_NOTEBOOK_PAGE_CHANGED, 1050, 1, 0);
    tab.SetEventObject(notebook);
    notebook->ProcessWindowEvent(tab);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"notify 1021 -108 item -1 column 3",
                                                        "notify 1021 -114 item 7 column -1",
                                                        "notify 1050 -551 item -1 column -1"}));
}

TEST_F(FrameworkTest, SizeTimerAndMouseArriveWithTheirArguments) {
    Recorder recorder;
    ASSERT_TRUE(recorder.create(frame_));
    recorder.calls.clear();
    recorder.hwnd->SetSize(0, 0, 150, 90);
    test::pump_until([&] { return !recorder.calls.empty(); });
    ASSERT_FALSE(recorder.calls.empty());
    // The handler is given the client area, which borders can make smaller than the 150 by 90 set
    // above, so the expected text is built from the window's own answer.
    const wxSize client = recorder.hwnd->GetClientSize();
    // The last entry is compared because a resize may be reported more than once.
    EXPECT_EQ(recorder.calls.back(), "size 0 " + std::to_string(client.x) + "x" + std::to_string(client.y));

    recorder.calls.clear();
    // The window is the timer's owner, so the tick arrives there with id 42. The timer must stay
    // alive until the loop has delivered it.
    wxTimer timer(recorder.hwnd, 42);
    // A single shot keeps the record at exactly one entry; a repeating timer could add more while
    // the loop runs.
    timer.StartOnce(1);
    test::pump_until([&] { return !recorder.calls.empty(); });
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"timer 42"});

    recorder.calls.clear();
    const wxEventType kinds[] = {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_LEFT_UP};
    for (wxEventType kind : kinds) {
        wxMouseEvent mouse(kind);
        mouse.SetEventObject(recorder.hwnd);
        mouse.m_x = 12;
        mouse.m_y = 34;
        // The keys value adds 1 for the left button and 4 for Shift: 5 while the button is held,
        // and 4 on release, when Shift alone is still down.
        mouse.m_leftDown = kind != wxEVT_LEFT_UP;
        mouse.SetShiftDown(true);
        recorder.hwnd->ProcessWindowEvent(mouse);
    }
    // The second press of a double click is one more press, never flagged as a double click.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down 0 12,34 5", "down 0 12,34 5", "move 12,34 5", "up 12,34 4"}));
}

TEST_F(FrameworkTest, AWindowThatDoesNotTakeTheCloseCommandIgnoresIt) {
    class Ignoring : public CustomWindow {};
    class Closing : public CustomWindow {
    public:
        void on_close(wxWindow* hwnd) override { hwnd->Destroy(); }
        void on_destroy(wxWindow*) override { destroyed = true; }
        bool destroyed = false;
    };
    Ignoring ignoring;
    ASSERT_TRUE(ignoring.create(nullptr));
    // The weak reference turns null when the window is deleted, so it can be asked safely
    // afterwards, unlike the plain pointer.
    wxWeakRef<wxWindow> ignoring_window = ignoring.hwnd;
    // Close() is a request. With no on_close of its own, this window must still exist after the
    // loop has run.
    ignoring.hwnd->Close();
    test::pump_events();
    EXPECT_TRUE(ignoring_window);
    Closing closing;
    ASSERT_TRUE(closing.create(nullptr));
    wxWeakRef<wxWindow> closing_window = closing.hwnd;
    closing.hwnd->Close();
    // Destroying a top-level window is put off until the loop is idle, so the test has to run the
    // loop before the reference can turn null.
    test::pump_until([&] { return !closing_window; });
    EXPECT_FALSE(closing_window);
    EXPECT_TRUE(closing.destroyed);
    // This window survived its close request, so the test destroys it itself, while its object
    // still exists.
    ignoring.hwnd->Destroy();
    test::pump_events();
}

TEST_F(FrameworkTest, EventsNoHandlerTakesAreLeftToTheToolkit) {
    struct Page : DialogView {
        int dialog_id() const override { return 108; }
    };
    Recorder recorder;
    Page page;
    ASSERT_TRUE(recorder.create(frame_));
    ASSERT_TRUE(page.create(frame_));
    // Both kinds of window are driven through their common base, since the rule is the same for a
    // custom window and a dialog page.
    for (Window* window : std::initializer_list<Window*>{&recorder, &page}) {
        SCOPED_TRACE(window->is_dialog ? "dialog" : "custom window");
        wxMouseEvent right(wxEVT_RIGHT_DOWN);
        right.SetEventObject(window->hwnd);
        // False means that no handler took the event, which leaves it to the toolkit's default
        // treatment.
        EXPECT_FALSE(window->hwnd->GetEventHandler()->ProcessEvent(right));
        wxSizeEvent size(wxSize(10, 10));
        size.SetEventObject(window->hwnd);
        // A size event counts as taken even for Page, which overrides no size handler.
        EXPECT_TRUE(window->hwnd->GetEventHandler()->ProcessEvent(size));
    }
    EXPECT_FALSE(recorder.is_dialog);
    EXPECT_TRUE(page.is_dialog);
}

TEST_F(FrameworkTest, ADestroyedChildIsNotTheParentsDestruction) {
    Recorder recorder;
    ASSERT_TRUE(recorder.create(frame_));
    // Other calls, such as sizes, may be recorded too, so the destructions are counted instead of
    // comparing the whole list.
    const auto destructions = [&] { return std::count(recorder.calls.begin(), recorder.calls.end(), "destroy"); };
    (new wxButton(recorder.hwnd, 1, "child"))->Destroy();
    test::pump_events();
    // A wxWidgets destroy event travels up to the parent, so the child's reaches the recorder's
    // window as well and must be told apart by its source.
    EXPECT_EQ(destructions(), 0);
    recorder.hwnd->Destroy();
    // A child window is deleted at once, so no turn of the event loop is needed before counting.
    EXPECT_EQ(destructions(), 1);
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back(), "destroy");
}

TEST_F(FrameworkTest, AnObjectGoneBeforeItsWindowNoLongerHearsIt) {
    wxWindow* window = nullptr;
    {
        Recorder recorder;
        ASSERT_TRUE(recorder.create(frame_));
        // The pointer stays valid after the block because the frame owns the window; the
        // recorder's end does not delete it.
        window = recorder.hwnd;
    }
    wxSizeEvent size(wxSize(10, 10));
    size.SetEventObject(window);
    // A live recorder takes such a size event, as an earlier test shows. False here proves that
    // the window no longer calls into the object that has gone.
    EXPECT_FALSE(window->GetEventHandler()->ProcessEvent(size));
}

TEST_F(FrameworkTest, CreationFollowsTheRecords) {
    class Top : public CustomWindow {
    public:
        Top() {
            window_class.class_name = "TOP_CLASS";
            creation.window_name = "A title";
            creation.style = wxDEFAULT_FRAME_STYLE;
        }
    };
    Top top;
    ASSERT_TRUE(top.create(nullptr));
    // No parent together with the default frame style gives a real frame.
    EXPECT_NE(dynamic_cast<wxFrame*>(top.hwnd), nullptr);
    EXPECT_EQ(top.hwnd->GetLabel(), "A title");
    EXPECT_EQ(top.hwnd->GetName(), "TOP_CLASS");
    // Top leaves creation.visible alone, so its window starts hidden; Recorder sets it to true.
    EXPECT_FALSE(top.hwnd->IsShown());
    Recorder child;
    ASSERT_TRUE(child.create(top.hwnd));
    EXPECT_EQ(child.hwnd->GetParent(), top.hwnd);
    // Recorder asks for no colour, so this grey is the default background.
    EXPECT_EQ(child.hwnd->GetBackgroundColour(), wxColour(192, 192, 192));
    // Destroying the frame takes the child window with it. The loop runs before the test returns,
    // so both windows go while their objects still exist.
    top.hwnd->Destroy();
    test::pump_events();
}

// A page that counts its initialisations and checks that its controls exist by then.
class CountingPage : public DialogView {
public:
    explicit CountingPage(int id) : id_(id) {}
    int dialog_id() const override { return id_; }
    bool on_init_dialog(wxWindow* hwnd) override {
        ++initialised;
        // Two things must hold by now: the member hwnd is already set to this window, and control
        // 1018 can be found in it.
        saw_controls = hwnd == this->hwnd && control<wxWindow>(1018) != nullptr;
        return true;
    }
    int initialised = 0;
    bool saw_controls = false;

private:
    int id_;
};

TEST_F(FrameworkTest, APageIsInitialisedOnceItsControlsExist) {
    CountingPage page(108);
    ASSERT_TRUE(page.create(frame_));
    EXPECT_EQ(page.initialised, 1);
    EXPECT_TRUE(page.saw_controls);
    EXPECT_EQ(page.hwnd->GetParent(), frame_);

    // No page can be made for id 999: create() reports failure, leaves hwnd null and never calls
    // on_init_dialog.
    CountingPage missing(999);
    EXPECT_FALSE(missing.create(frame_));
    EXPECT_EQ(missing.hwnd, nullptr);
    EXPECT_EQ(missing.initialised, 0);
}

TEST_F(FrameworkTest, ADarkPageIsBlackWithWhiteLabelsUnlessItSaysOtherwise) {
    // Graph gives nothing but its id, so the colours checked on it are the defaults of the dark
    // page.
    class Graph : public DarkDialogView {
        int dialog_id() const override { return 103; }
    };
    class Players : public DarkDialogView {
    public:
        int dialog_id() const override { return 104; }
        // The colour is chosen per label: 1002 turns red and any other label asked about, such as
        // 1010, turns green.
        wxColour on_ctl_color_static(wxWindow*, wxWindow* control) override {
            return control->GetId() == 1002 ? *wxRED : *wxGREEN;
        }
    };
    Graph graph;
    ASSERT_TRUE(graph.create(frame_));
    EXPECT_EQ(graph.hwnd->GetBackgroundColour(), *wxBLACK);
    for (int id : {1011, 1012}) EXPECT_EQ(graph.hwnd->FindWindow(id)->GetForegroundColour(), *wxWHITE) << id;

    Players players;
    ASSERT_TRUE(players.create(frame_));
    EXPECT_EQ(players.hwnd->FindWindow(1002)->GetForegroundColour(), *wxRED);
    EXPECT_EQ(players.hwnd->FindWindow(1010)->GetForegroundColour(), *wxGREEN);
    // Both pages are children of the same frame, so this one is removed before the other is
    // captured, or it could cover part of the picture.
    players.hwnd->Destroy();

    // The page's background is painted black, around its controls.
    graph.hwnd->SetSize(0, 0, 500, 300);
    // The new size and the painting it causes need the event loop, so it runs before the picture
    // is taken.
    test::pump_events();
    const wxImage image = test::capture(graph.hwnd).ConvertToImage();
    // The points lie just inside the 500 by 300 page, near its top left corner, right edge and
    // bottom edge, where the background shows and no control does.
    for (const wxPoint at : {wxPoint(2, 2), wxPoint(498, 40), wxPoint(250, 298)}) {
        EXPECT_EQ(wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y)), *wxBLACK)
            << at.x << "," << at.y;
    }
}

}  // namespace
}  // namespace vantora
