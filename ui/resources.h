#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/window.h>

namespace vantora {

// The dialog templates and pictures are compiled into the program, so that a copy of the program
// needs no files beside it.

// Makes the templates known to the toolkit; call once after the toolkit started and the window
// classes were registered. False when a template cannot be read.
bool load_resources();

// A new window made from dialog template `dialog_id` under `parent`; null when there is none.
wxWindow* load_dialog_template(int dialog_id, wxWindow* parent);

// The picture `id` (105, the About picture); an invalid bitmap when there is none.
wxBitmap resource_bitmap(int id);

// The icon `id` (109, the program's icon) in all its sizes; an empty bundle when there is none.
wxIconBundle resource_icons(int id);

}  // namespace vantora
