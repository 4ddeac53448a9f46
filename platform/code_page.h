#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantora {

// Texts in the two Windows code pages that the game's clients of the classic versions wrote,
// converted to UTF-8.

// Code page 949 (Korean: ASCII and two-byte characters), or nothing when the bytes are not a text
// of it: a byte above 0x7F that does not begin a defined two-byte character.
std::optional<std::string> cp949_to_utf8(std::string_view bytes);

// Code page 1252 (Western European). Every byte is a character but the five that the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), which are left out.
std::string cp1252_to_utf8(std::string_view bytes);

}  // namespace vantora
