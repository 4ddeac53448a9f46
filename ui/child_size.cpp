#include "ui/child_size.h"

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace vantora {

wxSize toolkit_minimum_size(wxWindow& window) {
#ifdef __WXGTK__
    // A window with scroll bars is a scrolled window of the toolkit's. Its own size request is the
    // size last given to it, so the bars' sizes are asked instead: each bar's shortest length, with
    // the other bar's thickness beside it.
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (widget == nullptr || !GTK_IS_SCROLLED_WINDOW(widget)) return wxSize(0, 0);
    GtkWidget* across = gtk_scrolled_window_get_hscrollbar(GTK_SCROLLED_WINDOW(widget));
    GtkWidget* down = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(widget));
    if (across == nullptr || down == nullptr) return wxSize(0, 0);
    int across_length = 0, across_thickness = 0, down_length = 0, down_thickness = 0;
    gtk_widget_get_preferred_width(across, &across_length, nullptr);
    gtk_widget_get_preferred_height(across, nullptr, &across_thickness);
    gtk_widget_get_preferred_height(down, &down_length, nullptr);
    gtk_widget_get_preferred_width(down, nullptr, &down_thickness);
    return wxSize(across_length + down_thickness, down_length + across_thickness);
#else
    (void)window;
    return wxSize(0, 0);
#endif
}

void place_child(wxWindow& window, const wxRect& area) {
    const wxSize minimum = toolkit_minimum_size(window);
    window.SetSize(wxRect(area.x, area.y, std::max(area.width, minimum.x), std::max(area.height, minimum.y)));
    window.Refresh();
}

}  // namespace vantora
