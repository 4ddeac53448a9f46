#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace vantora {

// The program's texts are bytes: replay texts are UTF-8 once cleaned, paths are the file system's
// own bytes (UTF-8 here). For display they are read as UTF-8; bytes that are not UTF-8 are shown
// one character per byte rather than dropped.
wxString display_text(std::string_view bytes);

// A text typed or chosen in a control, as the program's bytes (UTF-8).
std::string text_bytes(const wxString& text);

}  // namespace vantora
