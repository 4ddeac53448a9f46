#pragma once

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace vantora {

// Notification codes as the pages know them. The framework turns the toolkit's events into
// these, once, so that a page's handlers read like their description:
//   button click, check box toggle    -> on_command(hwnd, control id, control, BN_CLICKED)
//   drop-down list selection change   -> on_command(hwnd, control id, control, CBN_SELCHANGE)
//   list column click                 -> on_notify(hwnd, list id, {.code = LVN_COLUMNCLICK, .column})
//   list row activation (double click)-> on_notify(hwnd, list id, {.code = LVN_ITEMACTIVATE, .item})
//   tab change                        -> on_notify(hwnd, notebook id, {.code = TCN_SELCHANGE})
inline constexpr int BN_CLICKED = 0;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int LVN_COLUMNCLICK = -108;
inline constexpr int LVN_ITEMACTIVATE = -114;
inline constexpr int TCN_SELCHANGE = -551;

// The size type of on_size.
inline constexpr int SIZE_RESTORED = 0;
inline constexpr int SIZE_MINIMIZED = 1;
inline constexpr int SIZE_MAXIMIZED = 2;

// Key flags of the mouse handlers.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;

// What on_notify is told about a notification.
struct NotifyHeader {
    wxWindow* from = nullptr;  // the control that sent it
    int id = 0;                // that control's id
    int code = 0;              // one of the codes above
    long item = -1;            // LVN_ITEMACTIVATE: the activated row
    int column = -1;           // LVN_COLUMNCLICK: the clicked column
};

// Base of every window of the program. The object is bound to its toolkit window when the window
// is created (CustomWindow::create, DialogView::create); from then on the window's events arrive
// in handle_message, which calls the typed handlers below.
//
// Window objects are held by value by their owner. The toolkit destroys the windows (a parent
// takes its children) before their objects are destroyed; the destructor never destroys a window.
class Window {
public:
    explicit Window(bool is_dialog);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    virtual void on_command(wxWindow* hwnd, int id, wxWindow* control, int code);
    virtual void on_destroy(wxWindow* hwnd);
    // width and height are those of the client area.
    virtual void on_size(wxWindow* hwnd, int type, int width, int height);
    virtual void on_close(wxWindow* hwnd);
    virtual void on_timer(wxWindow* hwnd, int timer_id);
    virtual void on_lbutton_down(wxWindow* hwnd, bool double_click, int x, int y, unsigned key_flags);
    virtual void on_lbutton_up(wxWindow* hwnd, int x, int y, unsigned key_flags);
    virtual void on_mouse_move(wxWindow* hwnd, int x, int y, unsigned key_flags);
    virtual long on_notify(wxWindow* hwnd, int id, const NotifyHeader& header);

    // Every routed event comes here first: commands, size, close, destroy, timer, left button and
    // motion, list column click and row activation, tab change, erase background and paint. Returns true when
    // the event was taken; otherwise the toolkit does its default work. A derived class routes
    // further kinds by overriding this and falling back to its base.
    //
    // The events of the handlers above are always taken, even where the handler is the empty
    // default: so a window that does not override on_close ignores the close command.
    virtual bool handle_message(wxWindow* hwnd, wxEvent& event);

    // The toolkit window; null until created. It is not cleared when the window is destroyed.
    wxWindow* hwnd = nullptr;
    // True for windows made from a dialog template.
    const bool is_dialog;

protected:
    // Makes `window` this object's window and routes its events to handle_message.
    void bind(wxWindow* window);

private:
    void route(wxEvent& event);

    // Follows the bound window so that the destructor can detach from a window that outlives
    // its object, instead of leaving it calling into a destroyed object.
    wxWeakRef<wxWindow> bound_;
};

}  // namespace vantora
