#pragma once

#include <span>

#include <wx/listctrl.h>

namespace vantora {

// One column of a report list: its header and its width in pixels of the templates' font.
struct ListColumn {
    const char* title;
    int width;
};

// The width a column gets in `list`: `template_pixels` scaled from the templates' font to the font
// in use (through dialog units, as the templates' controls are), and never less than its header
// text needs to show whole.
int column_width(const wxWindow& list, const ListColumn& column);

// Gives `list` these columns, left-aligned, at column_width; from then on its last column also
// takes whatever width the others leave, so that no header is cut and no space stays unused on
// the right.
void add_list_columns(wxListCtrl& list, std::span<const ListColumn> columns);

}  // namespace vantora
