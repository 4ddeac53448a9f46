#pragma once

#include <chrono>
#include <string>

#include <wx/gdicmn.h>

// What another program of the desktop sees of the windows and does with them, through a
// connection of its own to the X display.

namespace vantora::test {

// Whether a top-level window titled `title` is on the screen.
bool window_titled(const std::string& title);

// How a drag of another program ended.
struct DropResult {
    bool accepted = false;  // the window under the point said it would take the data
    bool finished = false;  // it asked for the data and said it was done with it
};

// Drags `uri_list` ("text/uri-list": one URI a line, each line ended by "\r\n") from a program of
// its own (a connection of its own to the display) onto the point `at` of the screen and drops it
// there, speaking the X drag-and-drop protocol (XDND) as a file manager does. The toolkit's events
// are handled meanwhile; gives up after `timeout`.
DropResult drop_on_screen(wxPoint at, const std::string& uri_list,
                          std::chrono::seconds timeout = std::chrono::seconds(10));

}  // namespace vantora::test
