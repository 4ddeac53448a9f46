/*
 * Turns the two records into a toolkit window: a frame without a parent, a child with one. The
 * class's colour and cursor are applied to either, and the window is bound last, once it is
 * complete. The records are read during create, so they must be filled in before.
 */
#include "ui/custom_window.h"

#include <memory>

#include <wx/cursor.h>
#include <wx/frame.h>

namespace vantora {

CustomWindow::CustomWindow() : Window(false) {}

bool CustomWindow::create(wxWindow* parent) {
    creation.parent = parent;
    const wxString name = wxString::FromUTF8(window_class.class_name);
    wxWindow* window = nullptr;
    if (parent == nullptr) {
        // A refused window is deleted with this pointer; a created one is released, since the
        // toolkit deletes its windows itself.
        auto frame = std::make_unique<wxFrame>();
        if (!frame->Create(nullptr, creation.id, wxString::FromUTF8(creation.window_name),
                           creation.position, creation.size, creation.style, name)) {
            return false;
        }
        if (!window_class.icons.IsEmpty()) frame->SetIcons(window_class.icons);
        window = frame.release();
    } else {
        auto child = std::make_unique<wxWindow>();
        // Hidden before it exists, so that it never flashes up.
        if (!creation.visible) child->Hide();
        if (!child->Create(parent, creation.id, creation.position, creation.size, creation.style, name)) {
            return false;
        }
        window = child.release();
    }
    if (window_class.background.IsOk()) window->SetBackgroundColour(window_class.background);
    window->SetCursor(wxCursor(window_class.cursor));
    bind(window);
    return true;
}

}  // namespace vantora
