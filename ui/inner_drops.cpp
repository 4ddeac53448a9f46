/*
 * Walks the GTK widgets below a window and removes their drop targets, but not the window's own;
 * without GTK it does nothing.
 */
#include "ui/inner_drops.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace vantora {

#ifdef __WXGTK__
namespace {

// GTK gives a drop to the innermost drop target under the pointer.
void unset_drop_targets_below(GtkWidget* widget) {
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child != nullptr; child = child->next) {
        auto* inner = GTK_WIDGET(child->data);
        if (gtk_drag_dest_get_target_list(inner) != nullptr) gtk_drag_dest_unset(inner);
        unset_drop_targets_below(inner);
    }
    // The list is the caller's to free, while the widgets in it still belong to the container.
    g_list_free(children);
}

}  // namespace

void keep_drops_for_window(wxWindow& window) {
    if (auto* widget = static_cast<GtkWidget*>(window.GetHandle())) unset_drop_targets_below(widget);
}
#else
void keep_drops_for_window(wxWindow&) {}
#endif

}  // namespace vantora
