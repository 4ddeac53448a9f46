#pragma once

#include <wx/window.h>

#include "ui/model_list.h"

namespace vantora {

// "DUMMY_CONTROL_CLASS": a place in a dialog template for content made at run time. On every
// size change it moves its first child (and only that one) over its whole client area.
class PlaceholderWindow : public wxWindow {
public:
    PlaceholderWindow() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                long style, const wxString& label, const wxString& name);

    // The template's text of the control.
    void SetLabel(const wxString& label) override { label_ = label; }
    wxString GetLabel() const override { return label_; }

private:
    void on_size_event(wxSizeEvent& event);

    wxString label_;
};

// "COLORED_LISTVIEW_HOST": a placeholder that holds one report list, whose rows are painted in
// the colour that the list's model stores with each row.
class ColoredListHost : public PlaceholderWindow {
public:
    // Makes the hosted list (the host's one child, id `list_id`) with the report style bits `style`.
    ModelListCtrl* create_list(int list_id, long style);
    // The hosted list; null until made.
    ModelListCtrl* list() const;
};

// Makes the toolkit's controls and the two placeholder classes known to the dialog templates,
// which name them by class.
void register_window_classes();

}  // namespace vantora
