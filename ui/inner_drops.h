#pragma once

#include <wx/window.h>

namespace vantora {

// Lets a drop anywhere on `window` reach the window's own drop target. Parts inside it that the
// toolkit made drop targets of their own stop being ones: the web engine inside a web view would
// otherwise take a dropped file and show it in place of the page.
void keep_drops_for_window(wxWindow& window);

}  // namespace vantora
