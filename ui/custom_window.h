#pragma once

#include <string>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/iconbndl.h>

#include "ui/window.h"

namespace vantora {

// What a window class says about its windows.
struct WindowClass {
    // Also the window's name, so that a window can be found by its class.
    std::string class_name;
    // The icon of a top-level window, in its sizes; an empty bundle leaves the toolkit's own.
    wxIconBundle icons;
    wxStockCursor cursor = wxCURSOR_ARROW;
    // The background colour; an invalid colour leaves the window without a background of its own.
    wxColour background{192, 192, 192};
};

// How one window is created.
struct CreationRecord {
    // The title of a top-level window.
    std::string window_name;
    // Toolkit window style bits (wxDEFAULT_FRAME_STYLE, wxCLIP_CHILDREN, ...).
    long style = 0;
    // Child windows are created hidden unless this is set; top-level windows are shown by show().
    bool visible = false;
    // wxDefaultPosition and wxDefaultSize leave the placement to the toolkit.
    wxPoint position = wxDefaultPosition;
    wxSize size = wxDefaultSize;
    int id = wxID_ANY;
    // Filled in by create.
    wxWindow* parent = nullptr;
};

// A window made from its class and creation records: a frame when it has no parent, a plain
// child window otherwise. Derived constructors adjust the records before create.
class CustomWindow : public Window {
public:
    CustomWindow();

    // Creates the window under `parent` (null: a top-level window). False when the toolkit
    // refuses; hwnd then stays null.
    virtual bool create(wxWindow* parent);

protected:
    WindowClass window_class;
    CreationRecord creation;
};

}  // namespace vantora
