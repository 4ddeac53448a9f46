#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantora {

// A text of a newer-format replay as it is shown and stored: the colour codes 0x00-0x07 left out,
// and every byte that is not part of a well-formed UTF-8 sequence left out too, so the result is
// always valid UTF-8. A colour code inside a multi-byte sequence breaks that sequence.
std::string clean_utf8(std::string_view text);

// The longest start of a UTF-8 text that holds at most max_bytes bytes and ends on a character
// boundary: a character that does not fit whole is left out.
std::string_view cut_utf8(std::string_view text, std::size_t max_bytes);

// One character of a UTF-8 text: its code point and how many bytes it takes (0 when the bytes at
// the start of `text` are not a well-formed sequence, or `text` is empty).
struct Utf8Character {
    char32_t code_point = 0;
    std::size_t length = 0;
};
Utf8Character next_utf8_character(std::string_view text);

// True when the whole text is well-formed UTF-8 (so also when it is ASCII).
bool is_utf8(std::string_view text);

}  // namespace vantora
