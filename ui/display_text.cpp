/*
 * Converts bytes to toolkit text and back, with UTF-8 tried first.
 */
#include "ui/display_text.h"

namespace vantora {

wxString display_text(std::string_view bytes) {
    if (bytes.empty()) return {};
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // Empty here means invalid UTF-8, since empty input has already returned.
    if (text.empty()) text = wxString::From8BitData(bytes.data(), bytes.size());
    return text;
}

std::string text_bytes(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Passing the length keeps embedded zero bytes.
    return std::string(utf8.data(), utf8.length());
}

}  // namespace vantora
