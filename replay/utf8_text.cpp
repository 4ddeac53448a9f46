#include "replay/utf8_text.h"

namespace vantora {
namespace {

constexpr bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Well-formed sequences as Unicode defines them: no overlong forms, no surrogates, nothing above
// U+10FFFF. The second byte's range depends on the first byte; the rest are plain continuations.
Utf8Character next_utf8_character(std::string_view text)
{
    if (text.empty())
        return {};
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80)
        return {first, 1};
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t code_point = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code_point = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code_point = first & 0x0F;
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code_point = first & 0x07;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high)
        return {};
    code_point = code_point << 6 | (second & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (!is_continuation(next))
            return {};
        code_point = code_point << 6 | (next & 0x3F);
    }
    return {code_point, length};
}

bool is_utf8(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = next_utf8_character(text).length;
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string clean_utf8(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    while (!text.empty()) {
        const Utf8Character character = next_utf8_character(text);
        if (character.length == 0) {
            // An ill-formed byte goes, and the search for the next character starts behind it.
            text.remove_prefix(1);
            continue;
        }
        if (character.code_point > 0x07)
            clean.append(text.substr(0, character.length));
        text.remove_prefix(character.length);
    }
    return clean;
}

std::string_view cut_utf8(std::string_view text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    std::size_t end = max_bytes;
    // Back to the first byte of the character that the cut would split.
    while (end > 0 && is_continuation(static_cast<unsigned char>(text[end])))
        --end;
    return text.substr(0, end);
}

}  // namespace vantora
