#include "ui/list_columns.h"

#include <algorithm>

namespace vantora {
namespace {

// The templates' font averages 6 pixels a character, which is 4 dialog units.
constexpr int template_char_pixels = 6;
constexpr int dialog_units_per_char = 4;
// Beside a header's text: the header's own margins and its separator.
constexpr int header_padding_chars = 2;

// The last column starts where the others end and keeps at least `own_width`.
void stretch_last_column(wxListCtrl& list, int own_width) {
    const int last = list.GetColumnCount() - 1;
    if (last < 0) return;
    int others = 0;
    for (int column = 0; column < last; ++column) others += list.GetColumnWidth(column);
    const int width = std::max(own_width, list.GetClientSize().x - others);
    if (width != list.GetColumnWidth(last)) list.SetColumnWidth(last, width);
}

}  // namespace

int column_width(const wxWindow& list, const ListColumn& column) {
    const int scaled =
        list.ConvertDialogToPixels(wxSize(column.width * dialog_units_per_char, 0)).x / template_char_pixels;
    const int header = list.GetTextExtent(wxString::FromUTF8(column.title)).x +
                       header_padding_chars * list.ConvertDialogToPixels(wxSize(dialog_units_per_char, 0)).x;
    return std::max(scaled, header);
}

void add_list_columns(wxListCtrl& list, std::span<const ListColumn> columns) {
    if (columns.empty()) return;
    for (const ListColumn& column : columns) {
        list.AppendColumn(wxString::FromUTF8(column.title), wxLIST_FORMAT_LEFT, column_width(list, column));
    }
    const int last_width = column_width(list, columns.back());
    // The toolkit has given the list its new client area when the size event comes.
    list.Bind(wxEVT_SIZE, [&list, last_width](wxSizeEvent& event) {
        event.Skip();
        stretch_last_column(list, last_width);
    });
    stretch_last_column(list, last_width);
}

}  // namespace vantora
