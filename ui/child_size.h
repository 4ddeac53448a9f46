#pragma once

#include <wx/gdicmn.h>
#include <wx/window.h>

namespace vantora {

// The smallest size at which the toolkit can draw `window` with all its parts (a list's scroll
// bars, a check box's tick mark); (0, 0) where the toolkit does not say.
wxSize toolkit_minimum_size(wxWindow& window);

// Moves and sizes a child of a page to `area`, repainting it. A size that the page cannot give,
// below the toolkit's minimum (or negative, after the margins of a small page), is raised to that
// minimum: the child then reaches past the page's edge, where it is cut off, rather than be drawn
// in less room than its parts need.
void place_child(wxWindow& window, const wxRect& area);

}  // namespace vantora
