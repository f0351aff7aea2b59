// Draws the level table's difficulty curve as a PNG: reads `splitrail --levels all` on standard input and
// writes, for every level, the crowd's first-try win rate (blue, 0 to 100 %, left scale) and the leg
// positions asked for per second (orange, 0 to 2, right scale), over a grid with a band for every group
// of five levels. Usage: splitrail --levels all | splitrail_chart docs/difficulty.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// The plot is what the margins leave: 840 x 400 pixels, x from 60 to 900 and y from 30 to 430. The
// scale labels are drawn in the side margins and the level numbers in the bottom one, so a smaller
// margin must still hold its text.
constexpr int Width = 960;
constexpr int Height = 480;
constexpr int Left = 60;
constexpr int Right = 60;
constexpr int Top = 30;
constexpr int Bottom = 50;

struct Rgb {
    std::uint8_t r, g, b;
};

// Each colour serves both a curve and the labels of its scale, which is how a reader tells which
// scale belongs to which curve.
constexpr Rgb WinColour{40, 100, 220};
constexpr Rgb PaceColour{235, 130, 30};

// Shapes are painted straight into the pixels with no blending, so whatever is drawn later covers
// what is there. Everything ends in Dot, the one place that writes a pixel after construction.
class Canvas {
public:
    Canvas() : pixels_(static_cast<std::size_t>(Width * Height * 3), 255) {}

    void Dot(int x, int y, Rgb c)
    {
        // Clipping here lets the other methods take coordinates off the canvas: a curve value
        // above its scale is cut at the edge instead of writing outside the buffer.
        if (x < 0 || y < 0 || x >= Width || y >= Height) {
            return;
        }
        auto* p = &pixels_[static_cast<std::size_t>((y * Width + x) * 3)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void Box(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Dot(x, y, c);
            }
        }
    }
    /// A line `thick` pixels wide, stepped along its longer axis.
    void Line(float x0, float y0, float x1, float y1, Rgb c, int thick)
    {
        // The added 1 keeps `steps` above zero, so a line whose ends coincide still draws a point
        // and `t` never divides by zero.
        const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            // The two halves add up to `thick` for odd and even widths: 3 covers x - 1 to x + 1, 2
            // covers x - 1 to x.
            Box(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
        }
    }
    /// Digits and '%' and '.' in a 3 x 5 font, `scale` pixels a cell.
    void Text(int x, int y, const std::string& text, Rgb c, int scale = 3)
    {
        // Each glyph is its five rows of three cells, top row first; index 10 is '%' and 11 is
        // '.'.
        static const std::array<const char*, 12> glyphs = {
            "111101101101111", "010110010010111", "111001111100111", "111001111001111",
            "101101111001001", "111100111001111", "111100111101111", "111001001001001",
            "111101111101111", "111101111001111", "101001010100101", "000000000000010"};
        for (const char ch : text) {
            const int index = ch == '%' ? 10 : ch == '.' ? 11 : ch - '0';
            if (index >= 0 && index < 12) {
                for (int cell = 0; cell < 15; ++cell) {
                    if (glyphs[static_cast<std::size_t>(index)][cell] == '1') {
                        Box(x + cell % 3 * scale, y + cell / 3 * scale, x + cell % 3 * scale + scale - 1,
                            y + cell / 3 * scale + scale - 1, c);
                    }
                }
            }
            // Three cells of glyph and one of gap, 12 pixels at the default scale. A character
            // without a glyph still advances, leaving a blank.
            x += 4 * scale;
        }
    }
    bool Save(const char* path) const
    {
        return stbi_write_png(path, Width, Height, 3, pixels_.data(), Width * 3) != 0;
    }

private:
    std::vector<std::uint8_t> pixels_;
};

struct Row {
    int level;
    float perSecond;
    float winRate;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splitrail --levels all | %s OUT.png\n", argv[0]);
        return 2;
    }
    // The whole line must match, so headings and rows without a win rate are skipped. "12 a b c
    // 1.25 87.5% of 400" gives level 12, 1.25 a second and 87.5 %.
    const std::regex row(R"((\d+) +\S+ +\S+ .* (\d+\.\d\d) +(\d+\.\d)% of \d+)");
    std::vector<Row> rows;
    for (std::string line; std::getline(std::cin, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) {
            rows.push_back({std::stoi(m[1]), std::stof(m[2]), std::stof(m[3])});
        }
    }
    // `xAt` divides by the row count less one, so a single row could not be placed.
    if (rows.size() < 2) {
        std::fprintf(stderr, "%s: no table rows with a win rate on standard input\n", argv[0]);
        return 1;
    }
    Canvas canvas;
    const int plotWidth = Width - Left - Right;
    const int plotHeight = Height - Top - Bottom;
    const auto count = static_cast<float>(rows.size());
    // Places a row by its position in the input, not by its level number.
    const auto xAt = [&](float index) { return Left + index / (count - 1) * static_cast<float>(plotWidth); };
    // Pixel y grows downwards, hence the inversion: a share of 0.75 lands at 30 + 0.25 * 400 =
    // 130.
    const auto yAt = [&](float share) { return Top + (1 - share) * static_cast<float>(plotHeight); };
    // A band under every other group of five.
    for (std::size_t group = 0; group * 5 < rows.size(); group += 2) {
        // The band reaches half a step beyond its rows: group 2 holds rows 10 to 14 and runs from
        // 9.5 to 14.5. The ends are held inside the plot.
        const float from = xAt(static_cast<float>(group * 5) - 0.5f);
        const float to = xAt(std::min(static_cast<float>(group * 5) + 4.5f, count - 1));
        canvas.Box(static_cast<int>(std::max(from, static_cast<float>(Left))), Top, static_cast<int>(to),
                   Top + plotHeight, {238, 238, 242});
    }
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const float y = yAt(static_cast<float>(quarter) / 4);
        canvas.Line(Left, y, Left + plotWidth, y, {200, 200, 205}, 1);
        // Text is 15 pixels high, so starting 7 above centres it on the grid line.
        canvas.Text(8, static_cast<int>(y) - 7, std::to_string(quarter * 25) + "%", WinColour);
        canvas.Text(Left + plotWidth + 8, static_cast<int>(y) - 7,
                    quarter % 2 == 0 ? std::to_string(quarter / 2) : std::to_string(quarter / 2) + ".5",
                    PaceColour);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].level % 5 == 0 || rows[i].level == 1) {
            const float x = xAt(static_cast<float>(i));
            canvas.Line(x, Top + plotHeight, x, Top + plotHeight + 6, {90, 90, 90}, 1);
            canvas.Text(static_cast<int>(x) - 6, Top + plotHeight + 12, std::to_string(rows[i].level),
                        {60, 60, 60});
        }
    }
    canvas.Line(Left, Top + plotHeight, Left + plotWidth, Top + plotHeight, {90, 90, 90}, 2);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const float x0 = xAt(static_cast<float>(i - 1));
        const float x1 = xAt(static_cast<float>(i));
        // Dividing by 2 and by 100 brings both values to the shares `yAt` takes. A pace of 2.1 is
        // drawn in the top margin, at y = 10.
        canvas.Line(x0, yAt(rows[i - 1].perSecond / 2), x1, yAt(rows[i].perSecond / 2), PaceColour, 3);
        canvas.Line(x0, yAt(rows[i - 1].winRate / 100), x1, yAt(rows[i].winRate / 100), WinColour, 3);
    }
    if (!canvas.Save(argv[1])) {
        std::fprintf(stderr, "%s: cannot write '%s'\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
