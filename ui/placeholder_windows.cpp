/*
 * Creates the windows that dialog templates name by the two placeholder classes and keeps their
 * run-time content filling them. The XML handler picks the C++ type from the node's class, creates
 * it from the node's attributes and hands it to the toolkit. Afterwards each size event lays the
 * first child over the client area. The hosted list is looked up among the window's children, so
 * no separate pointer has to be kept in step.
 */
#include "ui/placeholder_windows.h"

#include <wx/xrc/xmlres.h>

#include "ui/child_size.h"

namespace vantora {

bool PlaceholderWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& position,
                               const wxSize& size, long style, const wxString& label,
                               const wxString& name) {
    if (!wxWindow::Create(parent, id, position, size, style, name)) return false;
    label_ = label;
    Bind(wxEVT_SIZE, &PlaceholderWindow::on_size_event, this);
    return true;
}

void PlaceholderWindow::on_size_event(wxSizeEvent&) {
    const wxWindowList& children = GetChildren();
    if (!children.empty()) place_child(*children.front(), wxRect(GetClientSize()));
}

ModelListCtrl* ColoredListHost::create_list(int list_id, long style) {
    auto* list = new ModelListCtrl(this, list_id, style);
    // The host may already have its final size, in which case no size event would follow to place
    // the new list.
    list->SetSize(wxRect(GetClientSize()));
    return list;
}

ModelListCtrl* ColoredListHost::list() const {
    const wxWindowList& children = GetChildren();
    // Also null when the first child is some other kind of window.
    return children.empty() ? nullptr : dynamic_cast<ModelListCtrl*>(children.front());
}

namespace {

// Builds the placeholders named by their class in a dialog template.
class PlaceholderXmlHandler : public wxXmlResourceHandler {
public:
    // Lets template nodes use the toolkit's general window style names.
    PlaceholderXmlHandler() { AddWindowStyles(); }

    bool CanHandle(wxXmlNode* node) override {
        return IsOfClass(node, dummy_class) || IsOfClass(node, list_host_class);
    }

    wxObject* DoCreateResource() override {
        PlaceholderWindow* window = nullptr;
        if (m_class == list_host_class) {
            window = new ColoredListHost();
        } else {
            window = new PlaceholderWindow();
        }
        if (!window->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle(),
                            GetText(wxS("label")), GetName())) {
            delete window;
            return nullptr;
        }
        // Applies the node's common window attributes, such as colours and tooltip, which Create
        // does not take.
        SetupWindow(window);
        return window;
    }

private:
    static constexpr const char* dummy_class = "DUMMY_CONTROL_CLASS";
    static constexpr const char* list_host_class = "COLORED_LISTVIEW_HOST";
};

}  // namespace

void register_window_classes() {
    wxXmlResource::Get()->InitAllHandlers();
    // The resource object takes ownership of the handler and deletes it.
    wxXmlResource::Get()->AddHandler(new PlaceholderXmlHandler());
}

}  // namespace vantora
