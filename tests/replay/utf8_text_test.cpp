/*
 * Checks the UTF-8 helpers with texts written as raw bytes. clean_utf8 drops what is not a
 * well-formed character, cut_utf8 shortens to a number of bytes at a character border, and
 * next_utf8_character decodes the first character.
 */
#include "replay/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantora {
namespace {

TEST(CleanUtf8, KeepsWellFormedCharactersAndDropsTheRest)
{
    // Literals are split after an escape where a hex digit follows: "\x80b" would be read as one
    // number.
    const struct {
        const char* what;
        std::string text;
        // The text is judged as it came in. EB 03 B0 95 gives nothing, although without the 03 the
        // other three bytes would form a character.
        std::string expected;
    } cases[] = {
        {"ASCII", "Plateau 1.3", "Plateau 1.3"},
        {"empty", "", ""},
        {"colour codes", "\x03" "Ann\x06 B\x01o", "Ann Bo"},
        {"Korean", "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80", "\xEB\xB0\x95\xEC\x84\xB1\xEC\xA4\x80"},
        {"two-, three- and four-byte characters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE"},
        {"a lone continuation byte", "a\x80" "b", "ab"},
        {"a lead byte without its continuation", "a\xEB\xB0" "b", "ab"},
        {"a lead byte at the end", "ab\xC3", "ab"},
        {"bytes that never start a character", "\xC0\xAF\xF5\x80\x80\x80x", "x"},
        {"an overlong form", "\xE0\x80\xAF" "x", "x"},
        {"a surrogate", "\xED\xA0\x80" "x", "x"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80" "x", "x"},
        {"a colour code inside a character breaks it", "\xEB\x03\xB0\x95" "x", "x"},
        {"a classic 8-bit name", "\xB0\xA1\xB3\xAA", ""},
        {"the highest characters", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(clean_utf8(c.text), c.expected);
    }
}

TEST(CutUtf8, NeverSplitsACharacter)
{
    const std::string korean = "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4";  // three characters of three bytes
    const struct {
        std::string text;
        // Counts bytes, not characters: at 8 two Korean characters fit, 6 bytes, and at 2 none
        // does.
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 24, "abc"},
        {korean, 9, korean},
        {korean, 8, korean.substr(0, 6)},
        {korean, 7, korean.substr(0, 6)},
        {korean, 6, korean.substr(0, 6)},
        {korean, 2, ""},
        {"a" + korean, 4, "a" + korean.substr(0, 3)},
        {"\xF0\x9F\x8E\xAE" "b", 3, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " to " + std::to_string(c.max));
        EXPECT_EQ(cut_utf8(c.text, c.max), c.expected);
    }
}

TEST(NextUtf8Character, GivesTheCodePointAndLength)
{
    // EA B0 80 carries the bits A, 30 and 00: 0xA000 + 0xC00 + 0 = 0xAC00. The z behind it does
    // not count towards the length.
    EXPECT_EQ(next_utf8_character("\xEA\xB0\x80z").code_point, 0xAC00u);
    EXPECT_EQ(next_utf8_character("\xEA\xB0\x80z").length, 3u);
    EXPECT_EQ(next_utf8_character("\xF0\x9F\x8E\xAE").code_point, 0x1F3AEu);
    EXPECT_EQ(next_utf8_character("A").code_point, 0x41u);
    // Length 0 means that no whole character is there, so a loop that advances by the length must
    // stop on it.
    EXPECT_EQ(next_utf8_character("").length, 0u);
    EXPECT_EQ(next_utf8_character("\xEA\xB0").length, 0u);
}

}  // namespace
}  // namespace vantora
