#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace vantora {

// An owned, zero-filled byte area of fixed size. It comes from calloc, so the system hands out
// untouched zero pages: a damaged size field that asks for gigabytes costs nothing until bytes are
// actually decoded into it.
class ByteBuffer {
public:
    ByteBuffer() = default;

    // Throws std::bad_alloc when the area cannot be had.
    static ByteBuffer zeroed(std::size_t size)
    {
        ByteBuffer buffer;
        if (size == 0)
            return buffer;
        buffer.data_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
        if (!buffer.data_)
            throw std::bad_alloc();
        buffer.size_ = size;
        return buffer;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::span<std::uint8_t> span() { return {data_.get(), size_}; }
    std::span<const std::uint8_t> span() const { return {data_.get(), size_}; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> data_;
    std::size_t size_ = 0;
};

}  // namespace vantora
