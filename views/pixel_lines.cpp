#include "views/pixel_lines.h"

#include <algorithm>
#include <cstdlib>

namespace vantora {
namespace {

// The clip limited to the buffer; empty (right < left) when they do not meet.
ClipRect within(const PixelBuffer& buffer, const ClipRect& clip) {
    return {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, buffer.width - 1),
            std::min(clip.bottom, buffer.height - 1)};
}

// The buffer is taken by value: stores through its byte pointer could otherwise change its own
// fields, as far as the compiler knows, and it would read them again for every pixel.
void put(PixelBuffer buffer, int x, int y, Rgb colour) {
    std::uint8_t* p = buffer.data + y * buffer.stride + static_cast<std::ptrdiff_t>(x) * buffer.pixel_bytes;
    p[buffer.red] = colour.r;
    p[buffer.green] = colour.g;
    p[buffer.blue] = colour.b;
}

// A run of pixels across the line's main direction, centred on (x, y).
void put_across(PixelBuffer buffer, ClipRect clip, int x, int y, bool steep, int first, int last, Rgb colour) {
    if (steep) {
        if (y < clip.top || y > clip.bottom) return;
        for (int px = std::max(x + first, clip.left); px <= std::min(x + last, clip.right); ++px) put(buffer, px, y, colour);
    } else {
        if (x < clip.left || x > clip.right) return;
        for (int py = std::max(y + first, clip.top); py <= std::min(y + last, clip.bottom); ++py) put(buffer, x, py, colour);
    }
}

// One segment by Bresenham's stepping along its main direction; `skip_first` leaves out its first
// pixel, the previous segment's last. `phase` is the position in the dash pattern and runs on.
void draw_segment(PixelBuffer buffer, ClipRect clip, LinePoint from, LinePoint to, LinePen pen, bool skip_first,
                  int& phase) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const bool steep = dy > dx;
    const int length = steep ? dy : dx;
    const int steps = length + 1 - (skip_first ? 1 : 0);
    const int period = pen.dash_on > 0 ? pen.dash_on + std::max(pen.dash_off, 0) : 0;
    const auto advance_phase = [&](int by) {
        if (period > 0) phase = (phase + by) % period;
    };
    // A segment wholly beyond one side of the clip, with room for the pen, draws nothing.
    const int reach = std::max(pen.width, 1);
    if ((from.x < clip.left - reach && to.x < clip.left - reach) || (from.x > clip.right + reach && to.x > clip.right + reach) ||
        (from.y < clip.top - reach && to.y < clip.top - reach) || (from.y > clip.bottom + reach && to.y > clip.bottom + reach)) {
        advance_phase(steps);
        return;
    }
    const int sx = to.x >= from.x ? 1 : -1;
    const int sy = to.y >= from.y ? 1 : -1;
    // The error term of the minor direction, doubled so that it stays whole.
    const int major = steep ? dy : dx;
    const int minor = steep ? dx : dy;
    const int first = -((pen.width - 1) / 2);
    const int last = first + std::max(pen.width, 1) - 1;
    const int start = skip_first ? 1 : 0;

    // Most segments lie wholly inside the clip with their width: those step a pointer and test
    // nothing per pixel.
    const int low = std::min(first, 0);
    const int high = std::max(last, 0);
    const bool inside = std::min(from.x, to.x) + low >= clip.left && std::max(from.x, to.x) + high <= clip.right &&
                        std::min(from.y, to.y) + low >= clip.top && std::max(from.y, to.y) + high <= clip.bottom;
    if (inside && period == 0) {
        const std::ptrdiff_t column = buffer.pixel_bytes;
        const std::ptrdiff_t along = steep ? sy * buffer.stride : sx * column;
        const std::ptrdiff_t aside = steep ? sx * column : sy * buffer.stride;
        const std::ptrdiff_t across = steep ? column : buffer.stride;
        const int r = buffer.red, g = buffer.green, b = buffer.blue;
        std::uint8_t* p = buffer.data + from.y * buffer.stride + from.x * column;
        int error = 2 * minor - major;
        for (int i = 0; i <= length; ++i) {
            if (i >= start) {
                for (int k = first; k <= last; ++k) {
                    std::uint8_t* q = p + k * across;
                    q[r] = pen.colour.r;
                    q[g] = pen.colour.g;
                    q[b] = pen.colour.b;
                }
            }
            // Not past the last pixel: the pointer stays inside the buffer.
            if (i == length) break;
            if (error > 0) {
                p += aside;
                error -= 2 * major;
            }
            error += 2 * minor;
            p += along;
        }
        return;
    }

    int x = from.x;
    int y = from.y;
    int error = 2 * minor - major;
    for (int i = 0; i <= length; ++i) {
        if (i >= start) {
            if (period == 0 || phase < pen.dash_on) put_across(buffer, clip, x, y, steep, first, last, pen.colour);
            advance_phase(1);
        }
        if (error > 0) {
            if (steep) x += sx; else y += sy;
            error -= 2 * major;
        }
        error += 2 * minor;
        if (steep) y += sy; else x += sx;
    }
}

}  // namespace

Rgb rgb_of(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8 & 0xFF),
            static_cast<std::uint8_t>(colour >> 16 & 0xFF)};
}

Rgb read_pixel(const PixelBuffer& buffer, int x, int y) {
    const std::uint8_t* p = buffer.data + y * buffer.stride + static_cast<std::ptrdiff_t>(x) * buffer.pixel_bytes;
    return {p[buffer.red], p[buffer.green], p[buffer.blue]};
}

void fill(PixelBuffer& buffer, const ClipRect& area, Rgb colour) {
    const ClipRect r = within(buffer, area);
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) put(buffer, x, y, colour);
    }
}

void copy_pixels(PixelBuffer& to, int x, int y, const PixelBuffer& from) {
    const int first_column = std::max(0, -x);
    const int last_column = std::min(from.width, to.width - x) - 1;
    const int first_row = std::max(0, -y);
    const int last_row = std::min(from.height, to.height - y) - 1;
    if (last_column < first_column) return;
    const bool same_layout = to.pixel_bytes == from.pixel_bytes && to.red == from.red && to.green == from.green &&
                             to.blue == from.blue;
    for (int row = first_row; row <= last_row; ++row) {
        const std::uint8_t* source = from.data + row * from.stride + static_cast<std::ptrdiff_t>(first_column) * from.pixel_bytes;
        std::uint8_t* target = to.data + (y + row) * to.stride + static_cast<std::ptrdiff_t>(x + first_column) * to.pixel_bytes;
        if (same_layout) {
            std::copy_n(source, static_cast<std::size_t>(last_column - first_column + 1) * static_cast<std::size_t>(from.pixel_bytes), target);
            continue;
        }
        for (int column = first_column; column <= last_column; ++column) {
            put(to, x + column, y + row, read_pixel(from, column, row));
        }
    }
}

void draw_polyline(PixelBuffer& buffer, const ClipRect& clip, std::span<const LinePoint> points, const LinePen& pen) {
    const ClipRect r = within(buffer, clip);
    if (r.right < r.left || r.bottom < r.top) return;
    int phase = 0;
    for (std::size_t i = 1; i < points.size(); ++i) draw_segment(buffer, r, points[i - 1], points[i], pen, i > 1, phase);
}

void draw_dots(PixelBuffer& buffer, const ClipRect& clip, std::span<const LinePoint> points, Rgb colour, int size) {
    const ClipRect r = within(buffer, clip);
    const int first = -((size - 1) / 2);
    const int last = first + std::max(size, 1) - 1;
    for (const LinePoint& p : points) {
        for (int y = std::max(p.y + first, r.top); y <= std::min(p.y + last, r.bottom); ++y) {
            for (int x = std::max(p.x + first, r.left); x <= std::min(p.x + last, r.right); ++x) put(buffer, x, y, colour);
        }
    }
}

}  // namespace vantora
