// ChartCanvas: the pixels of a small chart (the level table's difficulty curve, the win-rate report),
// drawn in code: dots, boxes, thick lines, discs and text in a 5 x 7 font of the few characters charts
// write. RGB, top row first, as image files keep them. Header-only, so a tool draws with it too.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

// One byte a channel, in the order Dot writes them into the pixels.
struct Rgb {
    std::uint8_t r, g, b;
};

// Every shape is built from Dot, directly or through Box, and Dot drops what lies outside. Shapes
// may therefore hang over an edge without the caller clipping them. Nothing is blended: what is
// drawn later covers what was there, so draw grids before curves and labels.
class ChartCanvas {
public:
    // Starts all white, since 255 fills every channel. The cast comes first so that the whole
    // product is computed as size_t and not as int.
    ChartCanvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3, 255)
    {
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// RGB bytes, top row first.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    void Dot(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return;
        }
        // Three bytes a pixel, row after row: on a canvas 100 wide, (5, 2) starts at byte (2 * 100
        // + 5) * 3 = 615.
        auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    // Both corners belong to the box: from 2 to 4 is three pixels. Corners in the wrong order draw
    // nothing.
    void Box(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Dot(x, y, c);
            }
        }
    }

    void Disc(int cx, int cy, int radius, Rgb c)
    {
        for (int y = -radius; y <= radius; ++y) {
            for (int x = -radius; x <= radius; ++x) {
                // Compares squares, so no root is needed. Radius 0 is a single pixel, radius 2
                // gives 13.
                if (x * x + y * y <= radius * radius) {
                    Dot(cx + x, cy + y, c);
                }
            }
        }
    }

    /// A line `thick` pixels wide, stepped along its longer axis; `dashed` leaves every other 8 pixels out.
    void Line(double x0, double y0, double x1, double y1, Rgb c, int thick, bool dashed = false)
    {
        // The extra step keeps the divisor above zero when both ends are the same point, and keeps
        // neighbouring steps less than a pixel apart, so the line has no holes.
        const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            // Integer division groups the steps in eights: 0 to 7 are drawn, 8 to 15 left out, 16
            // to 23 drawn again.
            if (dashed && i / 8 % 2 == 1) {
                continue;
            }
            const double t = static_cast<double>(i) / steps;
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            // A square around the point. An even thickness can't be centred and reaches one pixel
            // further left and up: 3 covers x - 1 to x + 1, 4 covers x - 2 to x + 1.
            Box(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
        }
    }

    /// Text with its top-left corner at (x, y), `scale` pixels a font cell; 6 cells a character. Characters
    /// the font lacks leave a space.
    void Text(int x, int y, std::string_view text, Rgb c, int scale = 2)
    {
        // The lookup is exact, so lower-case letters count as missing from the font.
        for (const char ch : text) {
            const auto glyph = std::find_if(std::begin(Glyphs), std::end(Glyphs),
                                            [ch](const Glyph& g) { return g.c == ch; });
            if (glyph != std::end(Glyphs)) {
                for (int row = 0; row < 7; ++row) {
                    for (int column = 0; column < 5; ++column) {
                        if (glyph->rows[row][column] == '1') {
                            // Each font cell becomes a square of scale pixels. Box includes its
                            // far corner, hence the - 1: at scale 2, column 1 covers x + 2 and x +
                            // 3.
                            Box(x + column * scale, y + row * scale, x + (column + 1) * scale - 1,
                                y + (row + 1) * scale - 1, c);
                        }
                    }
                }
            }
            // Advances for a missing character too. Glyphs are 5 cells wide, so the sixth is the
            // gap: at scale 2 a character takes 12 pixels, and "50%" takes 36 with its trailing
            // gap.
            x += 6 * scale;
        }
    }

private:
    // Seven rows from the top, each of five characters, where '1' is ink. Text indexes them
    // without a check, so a new glyph must have the full size.
    struct Glyph {
        char c;
        std::array<std::string_view, 7> rows;
    };
    static constexpr Glyph Glyphs[] = {
        {'0', {"01110", "10001", "10011", "10101", "11001", "10001", "01110"}},
        {'1', {"00100", "01100", "00100", "00100", "00100", "00100", "01110"}},
        {'2', {"01110", "10001", "00001", "00010", "00100", "01000", "11111"}},
        {'3', {"11110", "00001", "00001", "01110", "00001", "00001", "11110"}},
        {'4', {"00010", "00110", "01010", "10010", "11111", "00010", "00010"}},
        {'5', {"11111", "10000", "11110", "00001", "00001", "10001", "01110"}},
        {'6', {"00110", "01000", "10000", "11110", "10001", "10001", "01110"}},
        {'7', {"11111", "00001", "00010", "00100", "01000", "01000", "01000"}},
        {'8', {"01110", "10001", "10001", "01110", "10001", "10001", "01110"}},
        {'9', {"01110", "10001", "10001", "01111", "00001", "00010", "01100"}},
        {'%', {"11001", "11010", "00010", "00100", "01000", "01011", "10011"}},
        {'.', {"00000", "00000", "00000", "00000", "00000", "01100", "01100"}},
        {'-', {"00000", "00000", "00000", "11111", "00000", "00000", "00000"}},
        {'/', {"00001", "00010", "00010", "00100", "01000", "01000", "10000"}},
        {'A', {"01110", "10001", "10001", "11111", "10001", "10001", "10001"}},
        {'B', {"11110", "10001", "10001", "11110", "10001", "10001", "11110"}},
        {'C', {"01110", "10001", "10000", "10000", "10000", "10001", "01110"}},
        {'D', {"11110", "10001", "10001", "10001", "10001", "10001", "11110"}},
        {'E', {"11111", "10000", "10000", "11110", "10000", "10000", "11111"}},
        {'F', {"11111", "10000", "10000", "11110", "10000", "10000", "10000"}},
        {'I', {"01110", "00100", "00100", "00100", "00100", "00100", "01110"}},
        {'L', {"10000", "10000", "10000", "10000", "10000", "10000", "11111"}},
        {'N', {"10001", "11001", "10101", "10011", "10001", "10001", "10001"}},
        {'O', {"01110", "10001", "10001", "10001", "10001", "10001", "01110"}},
        {'P', {"11110", "10001", "10001", "11110", "10000", "10000", "10000"}},
        {'R', {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}},
        {'S', {"01111", "10000", "10000", "01110", "00001", "00001", "11110"}},
        {'T', {"11111", "00100", "00100", "00100", "00100", "00100", "00100"}},
        {'V', {"10001", "10001", "10001", "10001", "10001", "01010", "00100"}},
        {'W', {"10001", "10001", "10001", "10101", "10101", "10101", "01010"}},
        {'Y', {"10001", "10001", "01010", "00100", "00100", "00100", "00100"}},
    };

    // Set once by the constructor. Dot's bounds check relies on pixels_ holding exactly width_ *
    // height_ * 3 bytes, so none of the three may change alone.
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};
