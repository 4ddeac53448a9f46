// Lines, dashes, dots and copies drawn into a small buffer of pixels, compared with their pictures.

#include "views/pixel_lines.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vantora {
namespace {

// Red is set in one channel only, so ink written with its channels in the wrong places reads back
// as '?' in a picture instead of passing for '#'.
constexpr Rgb ink{255, 0, 0};

// A buffer of width x height, four bytes a pixel with blue first, as some bitmaps lay them out.
struct Canvas {
    // Every byte starts at zero, so a pixel that nothing has drawn reads back as black and shows
    // as '.'.
    Canvas(int width, int height) : bytes(static_cast<std::size_t>(width * height * 4), 0) {
        // The buffer points into bytes, so bytes must not be resized while the buffer is in use.
        // Rows follow each other without padding, width * 4 bytes apart, and the offsets 2, 1, 0
        // put red third and blue first.
        buffer = {bytes.data(), width, height, width * 4, 4, 2, 1, 0};
    }
    // One text row per pixel row: '#' for ink, '.' for black, '?' otherwise.
    std::string picture() const {
        std::string text;
        for (int y = 0; y < buffer.height; ++y) {
            for (int x = 0; x < buffer.width; ++x) {
                const Rgb c = read_pixel(buffer, x, y);
                text += c == ink ? '#' : c == Rgb{} ? '.' : '?';
            }
            text += '\n';
        }
        return text;
    }
    std::vector<std::uint8_t> bytes;
    PixelBuffer buffer;
};

// Ends every row with a newline, the last one too, because picture() does the same and the two
// strings are compared whole.
std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + '\n';
    return text;
}

TEST(PixelLines, PolylinesInTheirWidthDashesAndClip) {
    struct Case {
        const char* name;
        std::vector<LinePoint> points;
        LinePen pen;
        ClipRect clip;
        std::string picture;
    };
    // Both corners of a clip rectangle belong to it: 7 and 4 are the last column and row of the 8
    // x 5 canvas.
    const ClipRect all{0, 0, 7, 4};
    // A sloped line takes the nearest pixel: from (0,0) to (7,2) the height at column 1 is 0.29,
    // still row 0, and at column 2 it is 0.57, so row 1. In the dash case two pixels are on and
    // one is off. The corner (3,0) counts once, as position 3, so 3 and 4 are drawn, 5 at (3,2) is
    // the gap and 6 is drawn.
    const std::vector<Case> cases = {
        {"horizontal, both ends drawn", {{1, 1}, {6, 1}}, {ink}, all,
         rows({"........", ".######.", "........", "........", "........"})},
        {"backwards gives the same pixels", {{6, 1}, {1, 1}}, {ink}, all,
         rows({"........", ".######.", "........", "........", "........"})},
        {"shallow slope steps down once per run", {{0, 0}, {7, 2}}, {ink}, all,
         rows({"##......", "..####..", "......##", "........", "........"})},
        // Halfway between two columns, the step waits for the next row.
        {"steep: one pixel per row", {{2, 0}, {3, 4}}, {ink}, all,
         rows({"..#.....", "..#.....", "..#.....", "...#....", "...#...."})},
        {"two wide spans the next row down", {{1, 2}, {5, 2}}, {ink, 2}, all,
         rows({"........", "........", ".#####..", ".#####..", "........"})},
        {"three wide across a steep line", {{4, 0}, {4, 4}}, {ink, 3}, all,
         rows({"...###..", "...###..", "...###..", "...###..", "...###.."})},
        {"a corner", {{0, 0}, {3, 0}, {3, 3}}, {ink}, all,
         rows({"####....", "...#....", "...#....", "...#....", "........"})},
        {"dashes run on over the corner", {{0, 0}, {3, 0}, {3, 3}}, {ink, 1, 2, 1}, all,
         rows({"##.#....", "...#....", "........", "...#....", "........"})},
        {"clipped to the rectangle", {{0, 2}, {7, 2}}, {ink, 3}, {2, 2, 5, 4},
         rows({"........", "........", "..####..", "..####..", "........"})},
        {"far outside the buffer", {{-30000, 1}, {30000, 1}}, {ink}, all,
         rows({"........", "########", "........", "........", "........"})},
        {"wholly beyond one side", {{-9, 0}, {-3, 4}}, {ink, 2}, all,
         rows({"........", "........", "........", "........", "........"})},
        {"one point draws nothing", {{3, 3}}, {ink, 3}, all,
         rows({"........", "........", "........", "........", "........"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case keeps the ink of one case out of the next picture.
        Canvas canvas(8, 5);
        draw_polyline(canvas.buffer, c.clip, c.points, c.pen);
        EXPECT_EQ(canvas.picture(), c.picture);
    }
}

TEST(PixelLines, DotsFillAndCopies) {
    Canvas dots(8, 5);
    const std::vector<LinePoint> centres{{1, 1}, {5, 2}, {7, 4}};
    // A dot of size 3 is a square reaching one pixel to each side of its centre. The one at (7,4)
    // keeps only columns 6 and 7 of rows 3 and 4, and shares pixel (6,3) with its neighbour.
    draw_dots(dots.buffer, {0, 0, 7, 4}, centres, ink, 3);
    EXPECT_EQ(dots.picture(), rows({"###.....", "###.###.", "###.###.", "....####", "......##"}));

    Canvas filled(8, 5);
    // The far corner lies outside the buffer, so the fill has to stop at column 7 and row 4.
    fill(filled.buffer, {6, 3, 20, 20}, ink);
    EXPECT_EQ(filled.picture(), rows({"........", "........", "........", "......##", "......##"}));

    // Three bytes a pixel, red first, copied into four bytes blue first, partly off the edge.
    std::vector<std::uint8_t> source_bytes(3 * 3 * 2, 0);
    PixelBuffer source{source_bytes.data(), 3, 2, 9};
    // With inclusive corners this colours the whole top row, columns 0 to 2, though top and bottom
    // are both 0.
    fill(source, {0, 0, 2, 0}, ink);
    fill(source, {1, 1, 1, 1}, Rgb{1, 2, 3});
    Canvas copy(8, 5);
    // Only source columns 0 and 1 fit, landing in columns 6 and 7. The odd pixel at (1,1) arrives
    // at (7,4).
    copy_pixels(copy.buffer, 6, 3, source);
    EXPECT_EQ(copy.picture(), rows({"........", "........", "........", "......##", ".......?"}));
    // The picture shows only that this pixel is neither ink nor black. Reading it back proves that
    // red and blue changed places in memory but not in meaning.
    EXPECT_EQ(read_pixel(copy.buffer, 7, 4), (Rgb{1, 2, 3}));
    // A negative position cuts off the source's first row and column, so its pixel (1,1) lands at
    // (0,0) while the earlier copy stays.
    copy_pixels(copy.buffer, -1, -1, source);
    EXPECT_EQ(copy.picture(), rows({"?.......", "........", "........", "......##", ".......?"}));
    // The lowest byte of the packed number is red and the third is blue.
    EXPECT_EQ(rgb_of(0x302010), (Rgb{0x10, 0x20, 0x30}));
}

}  // namespace
}  // namespace vantora
