#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantora {

// Lines and dots drawn straight into a buffer of 8-bit RGB pixels, such as a bitmap's own pixels:
// a paint of many long curves costs a fraction of what stroking them through the toolkit does.
// The drawing is unsmoothed, pixel by pixel, which is the plot's look.

// A view of pixels in memory: `width` x `height`, `stride` bytes from one row to the next,
// `pixel_bytes` from one pixel to the next, the channels at the given offsets within a pixel.
struct PixelBuffer {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    int pixel_bytes = 3;
    int red = 0;
    int green = 1;
    int blue = 2;
};

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

// A 0x00BBGGRR colour as its channels.
Rgb rgb_of(std::uint32_t colour);

// Where drawing may go, the edges inclusive; it is further limited to the buffer.
struct ClipRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct LinePoint {
    int x = 0;
    int y = 0;
};

// How a line is stroked: `width` pixels across, and when `dash_on` is not 0, `dash_on` pixels
// drawn then `dash_off` skipped along its length.
struct LinePen {
    Rgb colour;
    int width = 1;
    int dash_on = 0;
    int dash_off = 0;
};

Rgb read_pixel(const PixelBuffer& buffer, int x, int y);
void fill(PixelBuffer& buffer, const ClipRect& area, Rgb colour);

// Copies all of `from` into `to` with its top left corner at (x, y), as far as it fits.
void copy_pixels(PixelBuffer& to, int x, int y, const PixelBuffer& from);

// A polyline through `points`: each segment from one point to the next with every pixel of both
// ends, `width` pixels across its main direction, the dashes running on over the corners. One
// point draws nothing.
void draw_polyline(PixelBuffer& buffer, const ClipRect& clip, std::span<const LinePoint> points, const LinePen& pen);

// A square dot of `size` pixels centred on each point.
void draw_dots(PixelBuffer& buffer, const ClipRect& clip, std::span<const LinePoint> points, Rgb colour, int size);

}  // namespace vantora
