/*
 * Draws a line chart into a fixed 960 by 540 RGBA image in memory and writes it out as a PNG.
 * WriteWinRateChart first finds the highest level in the two maps, which fixes the horizontal
 * scale, then paints the grid, labels, legend and both series. Everything goes through Canvas,
 * where lines are rows of discs, and discs and text are single dots, so the bounds check in Dot
 * covers them all. Later drawing replaces earlier drawing without blending, so the order of calls
 * decides what stays on top.
 */
#include "app/WinRateChart.hpp"

#include "host/desktop/Screenshot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace {

constexpr int Width = 960;
constexpr int Height = 540;
// Margins in pixels: the plot spans x from 70 to 930 and y from 50 to 480, with y growing
// downwards.
constexpr int Left = 70;
constexpr int Right = 30;
constexpr int Top = 50;
constexpr int Bottom = 60;

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb Observed{40, 100, 220};
constexpr Rgb Predicted{235, 140, 20};
constexpr Rgb Ink{40, 40, 40};
constexpr Rgb Grid{220, 220, 220};

// 5x7 glyphs of the few characters the chart writes, a row a string, top row first.
struct Glyph {
    char c;
    std::array<std::string_view, 7> rows;
};
// A character without an entry here is drawn as a blank, so a new label may need new glyphs.
constexpr Glyph Glyphs[] = {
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
    {'-', {"00000", "00000", "00000", "11111", "00000", "00000", "00000"}},
};

class Canvas {
public:
    Canvas()
    {
        shot_.width = Width;
        shot_.height = Height;
        shot_.rgba.assign(static_cast<std::size_t>(Width) * Height * 4, 255);
    }

    void Dot(int x, int y, Rgb color)
    {
        // Dots off the image are dropped, so shapes may hang over an edge. The index below needs
        // both coordinates in range.
        if (x < 0 || y < 0 || x >= Width || y >= Height) {
            return;
        }
        auto* pixel = &shot_.rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
        pixel[0] = color.r;
        pixel[1] = color.g;
        pixel[2] = color.b;
    }

    void Disc(int cx, int cy, int radius, Rgb color)
    {
        for (int y = -radius; y <= radius; ++y) {
            for (int x = -radius; x <= radius; ++x) {
                if (x * x + y * y <= radius * radius) {
                    Dot(cx + x, cy + y, color);
                }
            }
        }
    }

    void Line(double x0, double y0, double x1, double y1, Rgb color, int thickness, bool dashed = false)
    {
        const double length = std::hypot(x1 - x0, y1 - y0);
        // Two steps for each pixel of length leave no gaps between the discs. The minimum of one
        // avoids dividing by zero when both ends are the same point.
        const int steps = std::max(1, static_cast<int>(length * 2));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            // Dashes are 8 pixels drawn, then 8 left out, measured from the start of this line: at
            // 5 pixels the quotient is 0 and it draws, at 12 it is 1 and it skips.
            if (dashed && static_cast<int>(t * length / 8) % 2 == 1) {
                continue;
            }
            Disc(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                 static_cast<int>(std::lround(y0 + (y1 - y0) * t)), thickness / 2, color);
        }
    }

    /// Text at scale 2, its top-left corner at (x, y).
    void Text(int x, int y, std::string_view text, Rgb color)
    {
        for (const char c : text) {
            for (const Glyph& glyph : Glyphs) {
                if (glyph.c != c) {
                    continue;
                }
                for (int row = 0; row < 7; ++row) {
                    for (int column = 0; column < 5; ++column) {
                        if (glyph.rows[row][column] == '1') {
                            // Each set cell becomes a 2 by 2 block: k gives the offsets (0,0),
                            // (1,0), (0,1) and (1,1).
                            for (int k = 0; k < 4; ++k) {
                                Dot(x + column * 2 + k % 2, y + row * 2 + k / 2, color);
                            }
                        }
                    }
                }
            }
            // Ten pixels of glyph and two of gap. The label positions in WriteWinRateChart count
            // on 12 a character.
            x += 12;
        }
    }

    const Engine::Screenshot& Shot() const { return shot_; }

private:
    Engine::Screenshot shot_;
};

} // namespace

bool WriteWinRateChart(const std::filesystem::path& file, const std::map<int, double>& observed,
                       const std::map<int, double>& predicted)
{
    Canvas canvas;
    int last = 1;
    for (const auto* series : {&observed, &predicted}) {
        if (!series->empty()) {
            // A map is sorted by key, so its last entry has the highest level. With both series
            // empty, last stays 1.
            last = std::max(last, series->rbegin()->first);
        }
    }
    const double plotWidth = Width - Left - Right;
    const double plotHeight = Height - Top - Bottom;
    const auto x = [&](int level) {
        // A single level sits in the middle, since the formula would divide 0 by 0. With last at
        // 11, level 6 falls at 70 + 860 * 0.5 = 500.
        return Left + plotWidth * (last == 1 ? 0.5 : double(level - 1) / (last - 1));
    };
    // Rates are fractions, held to 0..1 so that no point leaves the plot: 1 maps to 50, 0.5 to 265
    // and 0 to 480.
    const auto y = [&](double rate) { return Top + plotHeight * (1.0 - std::clamp(rate, 0.0, 1.0)); };
    for (int percent = 0; percent <= 100; percent += 25) {
        canvas.Line(Left, y(percent / 100.0), Width - Right, y(percent / 100.0), percent == 0 ? Ink : Grid,
                    1);
        const std::string label = std::to_string(percent) + "%";
        // Right-aligned against the axis: "100%" is 48 pixels wide and starts at 10. The 7 is half
        // the text height.
        canvas.Text(Left - 12 - static_cast<int>(label.size()) * 12, static_cast<int>(y(percent / 100.0)) - 7,
                    label, Ink);
    }
    canvas.Line(Left, Top, Left, Height - Bottom, Ink, 1);
    const int tick = last <= 20 ? 1 : 5;
    for (int level = 1; level <= last; ++level) {
        if (level == 1 || level % tick == 0) {
            const std::string label = std::to_string(level);
            canvas.Text(static_cast<int>(x(level)) - static_cast<int>(label.size()) * 6, Height - Bottom + 10,
                        label, Ink);
        }
    }
    canvas.Text(Width / 2 - 30, Height - 24, "LEVEL", Ink);
    canvas.Text(Left, 14, "FIRST-TRY WIN %", Ink);
    canvas.Disc(Width - 300, 21, 6, Observed);
    canvas.Text(Width - 285, 14, "OBSERVED", Ink);
    canvas.Disc(Width - 160, 21, 6, Predicted);
    canvas.Text(Width - 145, 14, "PREDICTED", Ink);
    const auto draw = [&](const std::map<int, double>& series, Rgb color, bool dashed) {
        const std::pair<const int, double>* previous = nullptr;
        for (const auto& point : series) {
            // Neighbouring entries are joined even when levels between them are absent, so a gap
            // shows as one straight stretch.
            if (previous) {
                canvas.Line(x(previous->first), y(previous->second), x(point.first), y(point.second), color,
                            3, dashed);
            }
            previous = &point;
        }
        for (const auto& [level, rate] : series) {
            canvas.Disc(static_cast<int>(x(level)), static_cast<int>(y(rate)), 5, color);
        }
    };
    // The observed series is drawn last, so it stays on top where the two meet.
    draw(predicted, Predicted, true);
    draw(observed, Observed, false);
    return canvas.Shot().WritePng(file);
}
