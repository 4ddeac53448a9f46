/*
 * Checks the two converters to UTF-8 in different ways. cp949_to_utf8 runs through a table of
 * chosen byte strings, where one bad character makes the whole result nullopt; cp1252_to_utf8 is
 * compared with iconv for each single byte from 1 to 255.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace vantora {
namespace {

TEST(Cp949, DecodesTwoByteCharactersAndRefusesWhatIsNone)
{
    const struct {
        const char* label;
        std::string bytes;
        std::optional<std::string> text;
    } cases[] = {
        {"ASCII", "Boxer 1", "Boxer 1"},
        {"the first Hangul syllable of the standard rows", "\xB0\xA1", "가"},
        {"the last Hangul syllable of the standard rows", "\xC8\xFE", "힝"},
        {"a syllable of the extended rows, with an ASCII letter as its second byte", "\x81\x41", "갂"},
        {"an ideograph", "\xCA\xA1", "伽"},
        {"ASCII and Hangul", "[KR]\xC0\xCC\xC1\xA6\xB5\xBF", "[KR]이제동"},
        {"a first byte at the end", "\xB0", std::nullopt},
        {"0x80, which begins no character", "\x80\x41", std::nullopt},
        {"a second byte out of range", "\xB0\x20", std::nullopt},
        {"a row of 0xC7 and above with an ASCII second byte", "\xF6\x72", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(cp949_to_utf8(test.bytes), test.text);
    }
}

// Our table against the C library's converter, byte for byte; the C library refuses the bytes that
// the code page leaves undefined, which we leave out.
TEST(Cp1252, EveryByteIsItsCharacter)
{
    const iconv_t reference = ::iconv_open("UTF-8", "CP1252");
    // iconv_open reports failure as -1 cast to its handle type, not as a null pointer.
    ASSERT_NE(reference, reinterpret_cast<iconv_t>(-1));
    for (unsigned byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* in_at = in;
        char* out_at = out;
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        const bool defined = ::iconv(reference, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1);
        // iconv lowers out_left by what it wrote. For 0x80, the euro sign, it goes from 8 to 5, so
        // 3 bytes are taken.
        const std::string expected = defined ? std::string(out, sizeof out - out_left) : std::string();
        EXPECT_EQ(cp1252_to_utf8(std::string(1, static_cast<char>(byte))), expected);
        // This checks the reference itself: it must refuse exactly these five bytes, or the
        // comparison above would rest on a different table.
        EXPECT_EQ(defined, byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D);
    }
    ::iconv_close(reference);
    EXPECT_EQ(cp1252_to_utf8("J\xF6rg \x80 \x99"), "Jörg € ™");
}

}  // namespace
}  // namespace vantora
