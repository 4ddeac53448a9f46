#pragma once

#include <wx/window.h>
// After the window: the weak reference needs the toolkit's type traits.
#include <wx/weakref.h>

namespace vantora {

// The mouse held by one window for the length of a job that blocks the event loop (a replay load,
// a folder scan), so that the wait cursor shows wherever the pointer goes. The mouse goes back when
// the object does, also when the job throws.
class MouseCapture {
public:
    // A window that is not on the screen (yet) cannot hold the mouse: nothing is captured then.
    explicit MouseCapture(wxWindow* window);
    ~MouseCapture();
    MouseCapture(const MouseCapture&) = delete;
    MouseCapture& operator=(const MouseCapture&) = delete;

    bool captured() const { return window_.get() != nullptr; }

private:
    wxWeakRef<wxWindow> window_;
};

}  // namespace vantora
