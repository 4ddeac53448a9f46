/*
 * Turns toolkit events into calls of a window object's typed handlers. Binding attaches one
 * routing method to the window for a fixed list of event kinds; it passes each event to
 * handle_message, which unpacks it, calls the matching handler and reports whether the event was
 * taken. An event that was not taken is skipped, so the toolkit goes on looking for another
 * handler. On destruction the object removes the same bindings if its window still lives.
 */
#include "ui/window.h"

#include <array>
#include <span>

#include <wx/bookctrl.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace vantora {
namespace {

// The event kinds a window's object sees in handle_message. The toolkit numbers its event kinds
// at run time, so the list is made at first use.
std::span<const wxEventType> routed_event_types() {
    // A kind left out of this list does not reach handle_message through route, not even in a
    // class that overrides it. Binding and unbinding both walk the list, so they stay matched.
    static const auto types = std::to_array<wxEventType>({
        wxEVT_BUTTON,      wxEVT_CHECKBOX,       wxEVT_CHOICE,
        wxEVT_COMBOBOX,    wxEVT_SIZE,           wxEVT_CLOSE_WINDOW,
        wxEVT_DESTROY,     wxEVT_TIMER,          wxEVT_LEFT_DOWN,
        wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP,        wxEVT_MOTION,
        wxEVT_LIST_COL_CLICK, wxEVT_LIST_ITEM_ACTIVATED, wxEVT_NOTEBOOK_PAGE_CHANGED,
        wxEVT_ERASE_BACKGROUND, wxEVT_PAINT,
    });
    return types;
}

// The toolkit's wxDynamicCast casts down before it checks the kind, which the undefined-behaviour
// sanitizer stops at; the language's dynamic_cast checks first.
int size_type(const wxWindow* window) {
    // Only top-level windows can be minimized or maximized; a child window counts as restored.
    // Minimized is asked first and wins if both hold.
    if (const auto* frame = dynamic_cast<const wxTopLevelWindow*>(window)) {
        if (frame->IsIconized()) return SIZE_MINIMIZED;
        if (frame->IsMaximized()) return SIZE_MAXIMIZED;
    }
    return SIZE_RESTORED;
}

// A left button held with Shift gives 0x0001 | 0x0004 = 0x0005.
unsigned key_flags(const wxMouseEvent& event) {
    unsigned flags = 0;
    if (event.LeftIsDown()) flags |= MK_LBUTTON;
    if (event.RightIsDown()) flags |= MK_RBUTTON;
    if (event.MiddleIsDown()) flags |= MK_MBUTTON;
    if (event.ShiftDown()) flags |= MK_SHIFT;
    if (event.ControlDown()) flags |= MK_CONTROL;
    return flags;
}

// Null when the event carries no object or one that is not a window.
wxWindow* sender(const wxEvent& event) { return dynamic_cast<wxWindow*>(event.GetEventObject()); }

}  // namespace

Window::Window(bool is_dialog) : is_dialog(is_dialog) {}

Window::~Window() {
    // The weak reference turns null once the toolkit destroys the window, while hwnd keeps the old
    // address; only the former can tell whether there is something to detach from.
    if (wxWindow* window = bound_.get()) {
        for (wxEventType type : routed_event_types()) window->Unbind(wxEventTypeTag<wxEvent>(type), &Window::route, this);
    }
}

void Window::on_command(wxWindow*, int, wxWindow*, int) {}
void Window::on_destroy(wxWindow*) {}
void Window::on_size(wxWindow*, int, int, int) {}
void Window::on_close(wxWindow*) {}
void Window::on_timer(wxWindow*, int) {}
void Window::on_lbutton_down(wxWindow*, bool, int, int, unsigned) {}
void Window::on_lbutton_up(wxWindow*, int, int, unsigned) {}
void Window::on_mouse_move(wxWindow*, int, int, unsigned) {}
long Window::on_notify(wxWindow*, int, const NotifyHeader&) { return 0; }

bool Window::handle_message(wxWindow* hwnd, wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_BUTTON || type == wxEVT_CHECKBOX) {
        // Command events climb from the control to its parents, so hwnd is this object's window
        // and the sender is the control itself.
        on_command(hwnd, event.GetId(), sender(event), BN_CLICKED);
        return true;
    }
    if (type == wxEVT_CHOICE || type == wxEVT_COMBOBOX) {
        on_command(hwnd, event.GetId(), sender(event), CBN_SELCHANGE);
        return true;
    }
    if (type == wxEVT_SIZE) {
        // The size event carries the size of the whole window, borders included, so the client
        // area is asked of the window instead.
        const wxSize client = hwnd->GetClientSize();
        on_size(hwnd, size_type(hwnd), client.x, client.y);
        return true;
    }
    if (type == wxEVT_CLOSE_WINDOW) {
        on_close(hwnd);
        return true;
    }
    if (type == wxEVT_DESTROY) {
        // A child's destruction passes by on its way up; it is not this window's.
        if (sender(event) != hwnd) return false;
        on_destroy(hwnd);
        return true;
    }
    if (type == wxEVT_TIMER) {
        on_timer(hwnd, event.GetId());
        return true;
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        // The second click of a double click is one more press: the windows ask for no double clicks.
        const auto& mouse = static_cast<const wxMouseEvent&>(event);
        on_lbutton_down(hwnd, false, mouse.GetX(), mouse.GetY(), key_flags(mouse));
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        const auto& mouse = static_cast<const wxMouseEvent&>(event);
        on_lbutton_up(hwnd, mouse.GetX(), mouse.GetY(), key_flags(mouse));
        return true;
    }
    if (type == wxEVT_MOTION) {
        const auto& mouse = static_cast<const wxMouseEvent&>(event);
        on_mouse_move(hwnd, mouse.GetX(), mouse.GetY(), key_flags(mouse));
        return true;
    }
    if (type == wxEVT_LIST_COL_CLICK || type == wxEVT_LIST_ITEM_ACTIVATED) {
        const auto& list = static_cast<const wxListEvent&>(event);
        // Starts out as a column click and is changed below for an activation; whichever of item
        // and column does not apply keeps its default of -1.
        NotifyHeader header{sender(event), event.GetId(), LVN_COLUMNCLICK};
        if (type == wxEVT_LIST_COL_CLICK) {
            header.column = list.GetColumn();
        } else {
            header.code = LVN_ITEMACTIVATE;
            header.item = list.GetIndex();
        }
        // The handler's result is dropped: the event counts as taken whatever it returns.
        on_notify(hwnd, header.id, header);
        return true;
    }
    if (type == wxEVT_NOTEBOOK_PAGE_CHANGED) {
        const NotifyHeader header{sender(event), event.GetId(), TCN_SELCHANGE};
        on_notify(hwnd, header.id, header);
        return true;
    }
    // Paint and erase background end here too, so they get the toolkit's default work unless an
    // override takes them.
    return false;
}

void Window::bind(wxWindow* window) {
    hwnd = window;
    bound_ = window;
    // The tag presents each kind as a plain wxEvent, which lets one method serve them all;
    // handle_message casts back to the real class by the event's type.
    for (wxEventType type : routed_event_types()) window->Bind(wxEventTypeTag<wxEvent>(type), &Window::route, this);
}

void Window::route(wxEvent& event) {
    if (!handle_message(hwnd, event)) event.Skip();
}

}  // namespace vantora
