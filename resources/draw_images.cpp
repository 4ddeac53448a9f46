// Draws Vantora's pictures and writes them into the folder given as the only argument:
//   105.bmp           the About picture, 320 x 234 pixels, 256 colours, uncompressed
//   109.ico           the program's icon, 32 x 32 and 16 x 16 pixels, 256 colours
//   icon-<N>.png      the same icon at N x N pixels (16, 32, 48, 128) for the desktop's icon theme
// All are drawn here, from nothing but this code, so the program owns every pixel.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// One palette for both pictures: four ramps of 64 entries.
enum Ramp : int { night = 0, red = 64, green = 128, grey = 192 };

std::array<Rgb, 256> make_palette() {
    std::array<Rgb, 256> palette{};
    for (int i = 0; i < 64; ++i) {
        const double t = i / 63.0;
        const auto level = [t](double top) { return static_cast<std::uint8_t>(std::lround(top * t)); };
        palette[night + i] = {level(24), level(36), level(88)};
        palette[red + i] = {level(255), level(56), level(40)};
        palette[green + i] = {level(64), level(255), level(96)};
        palette[grey + i] = {level(255), level(255), level(255)};
    }
    return palette;
}

class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height), pixels_(width * height, night) {}

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t at(int x, int y) const { return pixels_[y * width_ + x]; }

    void set(int x, int y, int index) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = static_cast<std::uint8_t>(index);
    }
    // Keeps the brighter of the two entries of one ramp, so that glows add up instead of covering.
    void lighten(int x, int y, int ramp, int level) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        std::uint8_t& pixel = pixels_[y * width_ + x];
        level = std::clamp(level, 0, 63);
        if (pixel / 64 != ramp / 64 || pixel % 64 < level) pixel = static_cast<std::uint8_t>(ramp + level);
    }
    void fill_rect(int x0, int y0, int w, int h, int index) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) set(x, y, index);
    }
    // A round brush stroke from (x0, y0) to (x1, y1) with a soft edge.
    void stroke(double x0, double y0, double x1, double y1, double radius, int ramp, int level) {
        const int steps = static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double cx = x0 + (x1 - x0) * s / steps;
            const double cy = y0 + (y1 - y0) * s / steps;
            const int reach = static_cast<int>(radius + 2);
            for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y)
                for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
                    const double d = std::hypot(x - cx, y - cy);
                    if (d <= radius) lighten(x, y, ramp, level);
                    else if (d <= radius + 2) lighten(x, y, ramp, static_cast<int>(level * (radius + 2 - d) / 3));
                }
        }
    }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// Capital letters of a 5 x 7 grid, one row of five bits per line, the leftmost bit first.
std::array<std::uint8_t, 7> glyph(char c) {
    switch (c) {
        case 'A': return {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11};
        case 'E': return {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F};
        case 'L': return {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F};
        case 'M': return {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11};
        case 'N': return {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11};
        case 'O': return {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E};
        case 'P': return {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10};
        case 'R': return {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11};
        case 'S': return {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E};
        case 'T': return {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04};
        case 'V': return {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04};
        case 'Y': return {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04};
        default: return {};
    }
}

int text_width(std::string_view text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

void draw_text(Picture& picture, std::string_view text, int x, int y, int scale, int index) {
    for (char c : text) {
        const auto rows = glyph(c);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (rows[row] & (0x10 >> column)) picture.fill_rect(x + column * scale, y + row * scale, scale, scale, index);
        x += 6 * scale;
    }
}

// A made-up rate curve over game time: a quick rise, then waves.
double curve(double t, double height, double phase) {
    const double rise = 1 - std::exp(-t * 6);
    return height * rise * (0.72 + 0.14 * std::sin(t * 17 + phase) + 0.08 * std::sin(t * 41 + 2 * phase));
}

Picture draw_about() {
    Picture picture(320, 234);
    // A night sky fading to black, with a faint grid like the graph page's.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.set(x, y, night + 40 - 40 * y / picture.height());
    for (int x = 20; x < 320; x += 20)
        for (int y = 70; y < 214; ++y) picture.set(x, y, night + 48);
    for (int y = 74; y < 214; y += 20)
        for (int x = 0; x < 320; ++x) picture.set(x, y, night + 48);
    // Stars above the horizon, placed by a fixed little generator.
    std::uint32_t seed = 0x5eed1234u;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int x = static_cast<int>(seed >> 8) % 320;
        seed = seed * 1664525u + 1013904223u;
        const int y = static_cast<int>(seed >> 8) % 60;
        picture.set(x, y, grey + 30 + static_cast<int>(seed % 34));
    }
    // The two curves: actions per minute, and the effective ones below them.
    const auto plot = [&](double height, double phase, double radius, int ramp) {
        double px = 0, py = 0;
        for (int i = 0; i <= 160; ++i) {
            const double t = i / 160.0;
            const double x = t * 320;
            const double y = 212 - curve(t, height, phase);
            if (i > 0) picture.stroke(px, py, x, y, radius, ramp, 63);
            px = x;
            py = y;
        }
    };
    plot(125, 0.3, 1.2, red);
    plot(88, 1.1, 1.6, green);
    // The name, with a shadow.
    const std::string_view name = "VANTORA";
    const int x = (320 - text_width(name, 6)) / 2;
    draw_text(picture, name, x + 3, 13, 6, night + 2);
    draw_text(picture, name, x, 10, 6, grey + 63);
    const std::string_view line = "REPLAY ANALYSER";
    draw_text(picture, line, (320 - text_width(line, 2)) / 2, 222 - 2, 2, grey + 44);
    return picture;
}

Picture draw_icon(int size) {
    Picture picture(size, size);
    const double s = size / 32.0;
    picture.fill_rect(0, 0, size, size, night + 20);
    picture.stroke(7 * s, 7 * s, 16 * s, 25 * s, 2.2 * s, grey, 63);
    picture.stroke(16 * s, 25 * s, 25 * s, 7 * s, 2.2 * s, grey, 63);
    picture.stroke(3 * s, 22 * s, 11 * s, 15 * s, 1.1 * s, green, 63);
    picture.stroke(11 * s, 15 * s, 19 * s, 18 * s, 1.1 * s, green, 63);
    picture.stroke(19 * s, 18 * s, 29 * s, 6 * s, 1.1 * s, green, 63);
    return picture;
}

void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The device-independent bitmap of a picture: header, palette and rows from the bottom up, each
// padded to four bytes. An icon's header counts the transparency mask in its height.
std::string dib(const Picture& picture, const std::array<Rgb, 256>& palette, bool for_icon) {
    std::string out;
    const int row = (picture.width() + 3) / 4 * 4;
    put32(out, 40);
    put32(out, picture.width());
    put32(out, picture.height() * (for_icon ? 2 : 1));
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // uncompressed
    put32(out, row * picture.height());
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (const Rgb& c : palette) {
        out += static_cast<char>(c.b);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.r);
        out += '\0';
    }
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < row; ++x) out += static_cast<char>(x < picture.width() ? picture.at(x, y) : 0);
    }
    if (for_icon) {
        // Every pixel opaque.
        const int mask_row = (picture.width() + 31) / 32 * 4;
        out.append(static_cast<std::size_t>(mask_row * picture.height()), '\0');
    }
    return out;
}

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put32_big(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void png_chunk(std::string& out, std::string_view type, const std::string& data) {
    put32_big(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    out += typed;
    put32_big(out, crc32(typed));
}

// A true-colour PNG of the picture. The image data is a zlib stream of stored (uncompressed)
// deflate blocks: an icon is small, and this needs no compressor.
std::string png(const Picture& picture, const std::array<Rgb, 256>& palette) {
    std::string rows;
    for (int y = 0; y < picture.height(); ++y) {
        rows += '\0';  // filter type: none
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb& c = palette[picture.at(x, y)];
            rows += static_cast<char>(c.r);
            rows += static_cast<char>(c.g);
            rows += static_cast<char>(c.b);
        }
    }
    std::string zlib = {'\x78', '\x01'};
    constexpr std::size_t max_block = 65535;
    for (std::size_t at = 0; at < rows.size(); at += max_block) {
        const std::size_t length = std::min(max_block, rows.size() - at);
        const bool last = at + length >= rows.size();
        zlib += static_cast<char>(last ? 1 : 0);
        put16(zlib, static_cast<unsigned>(length));
        put16(zlib, static_cast<unsigned>(~length & 0xFFFF));
        zlib.append(rows, at, length);
    }
    std::uint32_t a = 1, b = 0;
    for (const char c : rows) {
        a = (a + static_cast<std::uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    put32_big(zlib, b << 16 | a);

    std::string header;
    put32_big(header, static_cast<std::uint32_t>(picture.width()));
    put32_big(header, static_cast<std::uint32_t>(picture.height()));
    header += std::string{'\x08', '\x02', '\0', '\0', '\0'};  // 8 bits per channel, RGB, no interlace
    std::string out = "\x89PNG\r\n\x1A\n";
    png_chunk(out, "IHDR", header);
    png_chunk(out, "IDAT", zlib);
    png_chunk(out, "IEND", "");
    return out;
}

bool write(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_images OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto palette = make_palette();

    const std::string about = dib(draw_about(), palette, false);
    std::string bmp = "BM";
    put32(bmp, static_cast<std::uint32_t>(14 + about.size()));
    put32(bmp, 0);
    put32(bmp, 14 + 40 + 256 * 4);
    bmp += about;

    const std::string large = dib(draw_icon(32), palette, true);
    const std::string small = dib(draw_icon(16), palette, true);
    std::string ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, 2);
    std::uint32_t offset = 6 + 2 * 16;
    for (const auto& [size, image] : {std::pair{32, &large}, std::pair{16, &small}}) {
        ico += static_cast<char>(size);
        ico += static_cast<char>(size);
        ico += '\0';  // 256 colours are written as 0
        ico += '\0';
        put16(ico, 1);
        put16(ico, 8);
        put32(ico, static_cast<std::uint32_t>(image->size()));
        put32(ico, offset);
        offset += static_cast<std::uint32_t>(image->size());
    }
    ico += large;
    ico += small;

    bool written = write(folder + "/105.bmp", bmp) && write(folder + "/109.ico", ico);
    for (const int size : {16, 32, 48, 128}) {
        written = written && write(folder + "/icon-" + std::to_string(size) + ".png", png(draw_icon(size), palette));
    }
    if (!written) {
        std::fprintf(stderr, "draw_images: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
