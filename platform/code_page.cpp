#include "platform/code_page.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace vantora {

namespace {

// The C library's converter, closed when it goes.
class Converter {
public:
    Converter(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            ::iconv_close(descriptor_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing when any of it is not a character of the source.
    std::optional<std::string> convert(std::string_view bytes) const
    {
        // No character of a single-byte or double-byte code page takes more than three bytes of
        // UTF-8 for each of its bytes.
        std::string out(bytes.size() * 3, '\0');
        std::string in(bytes);
        char* in_at = in.data();
        std::size_t in_left = in.size();
        char* out_at = out.data();
        std::size_t out_left = out.size();
        if (::iconv(descriptor_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1) ||
            in_left != 0)
            return std::nullopt;
        out.resize(out.size() - out_left);
        return out;
    }

private:
    iconv_t descriptor_;
};

// 0x80 to 0x9F of code page 1252; 0 where the code page defines no character. From 0xA0 on the
// code page is ISO 8859-1, whose bytes are their own code points.
constexpr std::array<char16_t, 32> cp1252_high{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

void append_utf8(std::string& out, char32_t code_point)
{
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | code_point >> 6);
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code_point >> 12);
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

}  // namespace

std::optional<std::string> cp949_to_utf8(std::string_view bytes)
{
    // The converter is made for each text: texts beyond ASCII are few, and a converter of its own
    // lets loads on several threads convert at once.
    const Converter converter("UTF-8", "CP949");
    if (!converter.valid())
        return std::nullopt;
    return converter.convert(bytes);
}

std::string cp1252_to_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 || byte >= 0xA0)
            append_utf8(out, byte);
        else if (const char16_t code_point = cp1252_high[byte - 0x80]; code_point != 0)
            append_utf8(out, code_point);
    }
    return out;
}

}  // namespace vantora
