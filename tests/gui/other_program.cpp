/*
 * Plays a foreign X client over a second connection to the display: one entry point looks for a
 * visible top-level window by its title, the other drags a URI list onto a point of the screen.
 * For a drag, the source takes the XdndSelection, finds the window under the point, sends enter
 * and position and waits for a status, then sends leave or drop and, after a drop, waits for the
 * finished message. While it waits, it pumps the toolkit's events and serves the data on request.
 * Both waits share one deadline.
 */
#include "tests/gui/other_program.h"

#include <cstring>
#include <functional>
#include <memory>

#include "tests/gui/gui_test_support.h"

// Last: Xlib's macros (None, Status, ...) would clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vantora::test {
namespace {

// Goes into the top byte of the enter message's second value: 5 << 24 is 0x05000000. The low bit
// stays clear, which tells the target that the offered types are listed in the message itself.
constexpr long xdnd_version = 5;

// A unique_ptr skips its deleter for null, so a failed XOpenDisplay() needs no care here.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

class DragSource {
public:
    // The one-pixel window lies off the screen and is never mapped; it is there to own the
    // selection and to receive the target's replies. atom() uses display_, so display_ has to stay
    // declared ahead of the atoms.
    explicit DragSource(Display* display)
        : display_(display),
          root_(DefaultRootWindow(display)),
          window_(XCreateSimpleWindow(display, root_, -10, -10, 1, 1, 0, 0, 0)),
          aware_(atom("XdndAware")),
          selection_(atom("XdndSelection")),
          enter_(atom("XdndEnter")),
          position_(atom("XdndPosition")),
          status_(atom("XdndStatus")),
          leave_(atom("XdndLeave")),
          drop_(atom("XdndDrop")),
          finished_(atom("XdndFinished")),
          copy_(atom("XdndActionCopy")),
          uri_list_(atom("text/uri-list")) {
        // Without this mask the server would send no PropertyNotify, and server_time() would block
        // for good.
        XSelectInput(display_, window_, PropertyChangeMask);
    }
    ~DragSource() { XDestroyWindow(display_, window_); }
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;

    DropResult drop(wxPoint at, const std::string& data, std::chrono::steady_clock::time_point deadline) {
        DropResult result;
        // A real server timestamp, shared by the selection, the position and the drop, so that a
        // request for the data refers to this ownership.
        const Time now = server_time();
        XSetSelectionOwner(display_, selection_, window_, now);
        const Window target = aware_window_at(at);
        if (target == None) return result;
        send(target, enter_, {static_cast<long>(window_), xdnd_version << 24, static_cast<long>(uri_list_), 0, 0});
        // The point travels with x in the high 16 bits and y in the low ones: (100, 50) becomes
        // 6553650.
        send(target, position_,
             {static_cast<long>(window_), 0, (static_cast<long>(at.x) << 16) | at.y, static_cast<long>(now),
              static_cast<long>(copy_)});
        // Kept apart from result.accepted, so that a refusal ends the wait just as a consent does.
        bool answered = false;
        const auto on_message = [&](const XClientMessageEvent& message) {
            if (message.message_type == status_) {
                answered = true;
                result.accepted = (message.data.l[1] & 1) != 0;
            } else if (message.message_type == finished_) {
                result.finished = true;
            }
        };
        if (!wait(deadline, data, on_message, [&] { return answered; })) return result;
        if (!result.accepted) {
            send(target, leave_, {static_cast<long>(window_), 0, 0, 0, 0});
            XFlush(display_);
            return result;
        }
        send(target, drop_, {static_cast<long>(window_), 0, static_cast<long>(now), 0, 0});
        // The target fetches the data during this wait, by way of answer(). If the deadline passes
        // first, finished stays false and accepted keeps the last status.
        wait(deadline, data, on_message, [&] { return result.finished; });
        return result;
    }

private:
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    // The server's time now, from a property change of the source's own window.
    Time server_time() {
        const Atom stamp = atom("VANTORA_TEST_TIME");
        // Appending zero bytes leaves the property's contents alone but still raises a
        // PropertyNotify, which carries the server's time.
        XChangeProperty(display_, window_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event;
        XWindowEvent(display_, window_, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    // The top-level window under `at` that takes drops; with no window manager, the children of
    // the root are the top-level windows.
    Window aware_window_at(wxPoint at) {
        Window child = None;
        int x = 0, y = 0;
        // Translating from the root to itself leaves the point unchanged; what counts is child,
        // the root's child that contains the point, or None over the bare root.
        if (!XTranslateCoordinates(display_, root_, root_, at.x, at.y, &x, &y, &child) || child == None) return None;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* value = nullptr;
        // Only the property's presence matters, not its value. A missing one still gives Success
        // but with type None, hence the check of both.
        const int status =
            XGetWindowProperty(display_, child, aware_, 0, 1, False, AnyPropertyType, &type, &format, &count, &left, &value);
        if (value != nullptr) XFree(value);
        return status == Success && type != None ? child : None;
    }

    // Xlib takes format 32 data as longs and the event has room for five, so values may hold at
    // most five. With NoEventMask the event goes to the client that created the target.
    void send(Window target, Atom type, std::initializer_list<long> values) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display_;
        event.xclient.window = target;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        int i = 0;
        for (const long value : values) event.xclient.data.l[i++] = value;
        XSendEvent(display_, target, False, NoEventMask, &event);
        XFlush(display_);
    }

    // Serves the window that asks for the data and hands its messages on, handling the toolkit's
    // events in between, until `done` or the deadline.
    bool wait(std::chrono::steady_clock::time_point deadline, const std::string& data,
              const std::function<void(const XClientMessageEvent&)>& on_message, const std::function<bool()>& done) {
        // The clock is asked after done(), so an answer from the last pass still counts. A target
        // in this same process can answer only while pump_events() runs, and XPending() keeps
        // XNextEvent() from blocking that.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pump_events();
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == ClientMessage) on_message(event.xclient);
                if (event.type == SelectionRequest) answer(event.xselectionrequest, data);
            }
        }
        return true;
    }

    void answer(const XSelectionRequestEvent& request, const std::string& data) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display_;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor that it gets no data; it stays so for a type other than
        // text/uri-list.
        reply.xselection.property = None;
        if (request.target == uri_list_ && request.property != None) {
            // The bytes have to be in place before the notify goes out, because the requestor
            // reads them when it arrives.
            XChangeProperty(display_, request.requestor, request.property, uri_list_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    Display* display_;
    Window root_;
    Window window_;
    Atom aware_, selection_, enter_, position_, status_, leave_, drop_, finished_, copy_, uri_list_;
};

}  // namespace

bool window_titled(const std::string& title) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return false;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    // Lists the root's direct children, which are the top-level windows as long as no window
    // manager puts them into frames.
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display.get(), children[i], &name) != 0 && name != nullptr) {
            XWindowAttributes attributes;
            // A window with the right title that is not viewable does not end the search; a later
            // one may still match.
            found = title == name && XGetWindowAttributes(display.get(), children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable;
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

DropResult drop_on_screen(wxPoint at, const std::string& uri_list, std::chrono::seconds timeout) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return {};
    // Declared after the connection and so destroyed before it, since the source's destructor
    // still needs the display.
    DragSource source(display.get());
    return source.drop(at, uri_list, std::chrono::steady_clock::now() + timeout);
}

}  // namespace vantora::test
