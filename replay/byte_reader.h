#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace vantora {

// Little-endian reads of untrusted bytes, every one checked against the end of the data. Where
// damaged data may end early the caller asks fits() first; a read that does not fit throws
// std::out_of_range instead of touching memory past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    bool fits(std::size_t at, std::size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }

    std::uint8_t u8(std::size_t at) const
    {
        require(at, 1);
        return bytes_[at];
    }

    std::uint16_t u16(std::size_t at) const
    {
        require(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }

    std::uint32_t u32(std::size_t at) const
    {
        require(at, 4);
        return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 | std::uint32_t{bytes_[at + 2]} << 16 |
               std::uint32_t{bytes_[at + 3]} << 24;
    }

    // The bytes from `at` to the end of the data.
    std::span<const std::uint8_t> rest(std::size_t at) const
    {
        require(at, 0);
        return bytes_.subspan(at);
    }

    // The 8-bit text at `at`: its bytes up to the first zero byte, at most `max_length` of them.
    std::string text(std::size_t at, std::size_t max_length) const
    {
        require(at, max_length);
        std::string text;
        for (std::size_t i = at; i < at + max_length && bytes_[i] != 0; ++i)
            text.push_back(static_cast<char>(bytes_[i]));
        return text;
    }

private:
    void require(std::size_t at, std::size_t count) const
    {
        if (!fits(at, count))
            throw std::out_of_range("read past the end of the data");
    }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace vantora
