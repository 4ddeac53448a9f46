#include "ui/label_colour_check_box.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace vantora {

wxIMPLEMENT_DYNAMIC_CLASS(LabelColourCheckBox, wxCheckBox);

#ifdef __WXGTK__
void LabelColourCheckBox::DoApplyWidgetStyle(GtkRcStyle* style) {
    // The box is the toolkit's check button, and its text the label inside it.
    GtkWidget* label = GTK_IS_BIN(m_widget) ? gtk_bin_get_child(GTK_BIN(m_widget)) : nullptr;
    GTKApplyStyle(label != nullptr ? label : m_widget, style);
}
#endif

}  // namespace vantora
