// Draws the level table's difficulty curve as a PNG: reads `splitrail --levels all` on standard input and
// writes, for every level, the crowd's first-try win rate (blue, 0 to 100 %, left scale) and the leg
// positions asked for per second (orange, 0 to 2, right scale), over a grid with a band for every group
// of five levels. Usage: splitrail --levels all | splitrail_chart docs/difficulty.png
#include "app/ChartCanvas.hpp"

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

constexpr int Width = 960;
constexpr int Height = 480;
constexpr int Left = 60;
constexpr int Right = 60;
constexpr int Top = 30;
constexpr int Bottom = 50;

constexpr Rgb WinColour{40, 100, 220};
constexpr Rgb PaceColour{235, 130, 30};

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
    const std::regex row(R"((\d+) +\S+ +\S+ .* (\d+\.\d\d) +(\d+\.\d)% of \d+)");
    std::vector<Row> rows;
    for (std::string line; std::getline(std::cin, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row)) {
            rows.push_back({std::stoi(m[1]), std::stof(m[2]), std::stof(m[3])});
        }
    }
    if (rows.size() < 2) {
        std::fprintf(stderr, "%s: no table rows with a win rate on standard input\n", argv[0]);
        return 1;
    }
    ChartCanvas canvas(Width, Height);
    const int plotWidth = Width - Left - Right;
    const int plotHeight = Height - Top - Bottom;
    const auto count = static_cast<float>(rows.size());
    const auto xAt = [&](float index) { return Left + index / (count - 1) * static_cast<float>(plotWidth); };
    const auto yAt = [&](float share) { return Top + (1 - share) * static_cast<float>(plotHeight); };
    // A band under every other group of five.
    for (std::size_t group = 0; group * 5 < rows.size(); group += 2) {
        const float from = xAt(static_cast<float>(group * 5) - 0.5f);
        const float to = xAt(std::min(static_cast<float>(group * 5) + 4.5f, count - 1));
        canvas.Box(static_cast<int>(std::max(from, static_cast<float>(Left))), Top, static_cast<int>(to),
                   Top + plotHeight, {238, 238, 242});
    }
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const float y = yAt(static_cast<float>(quarter) / 4);
        canvas.Line(Left, y, Left + plotWidth, y, {200, 200, 205}, 1);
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
        canvas.Line(x0, yAt(rows[i - 1].perSecond / 2), x1, yAt(rows[i].perSecond / 2), PaceColour, 3);
        canvas.Line(x0, yAt(rows[i - 1].winRate / 100), x1, yAt(rows[i].winRate / 100), WinColour, 3);
    }
    if (stbi_write_png(argv[1], Width, Height, 3, canvas.Pixels().data(), Width * 3) == 0) {
        std::fprintf(stderr, "%s: cannot write '%s'\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
