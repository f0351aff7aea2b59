// Makes the page's app icons: the runner with its legs spread over two rails, under a gate, on the sky
// and grass of the first level, drawn from a few shapes with 4 x 4 samples a pixel and written as PNG
// files of the sizes browsers ask for (`splitrail_iconmaker host/web/page`). The figure keeps to the
// middle four fifths, so a launcher's round or rounded mask cuts no part of it. Every run writes the same
// bytes; change the drawing here and run the tool again rather than editing the files.
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float Segment(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

/// The colour at (x, y) of the unit square, y down.
Rgb Sample(float x, float y)
{
    const Rgb sky{0.52f, 0.75f, 0.96f};
    const Rgb haze{0.80f, 0.90f, 0.97f};
    const Rgb grass{0.33f, 0.72f, 0.42f};
    Rgb colour =
        y < 0.42f ? Mix(sky, haze, y / 0.42f) : Mix(Mix(haze, grass, 0.6f), grass, (y - 0.42f) / 0.58f);
    const Rgb rail{0.86f, 0.88f, 0.94f};
    if (Segment(x, y, 0.30f, 1.0f, 0.47f, 0.40f) < 0.018f ||
        Segment(x, y, 0.70f, 1.0f, 0.53f, 0.40f) < 0.018f) {
        colour = rail;
    }
    // The gate's frame.
    const float gx = std::abs(x - 0.5f);
    const float gy = std::abs(y - 0.40f);
    if (gx < 0.22f && gy < 0.17f && (gx > 0.20f || gy > 0.15f)) {
        colour = {0.97f, 0.97f, 0.95f};
    }
    const Rgb leg{0.16f, 0.30f, 0.86f};
    if (Segment(x, y, 0.47f, 0.62f, 0.33f, 0.80f) < 0.035f ||
        Segment(x, y, 0.53f, 0.62f, 0.67f, 0.80f) < 0.035f) {
        colour = leg;
    }
    const float bx = (x - 0.5f) / 0.095f;
    const float by = (y - 0.54f) / 0.12f;
    if (bx * bx + by * by < 1) {
        // A little light from the upper left.
        colour = Mix(Rgb{0.98f, 0.80f, 0.22f}, Rgb{0.85f, 0.60f, 0.10f},
                     std::clamp((bx + by) * 0.35f + 0.4f, 0.0f, 1.0f));
    }
    if (std::hypot(x - 0.5f, y - 0.365f) < 0.062f) {
        colour = {0.96f, 0.86f, 0.76f};
    }
    return colour;
}

bool Write(const std::filesystem::path& file, int size)
{
    constexpr int Grid = 4;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < Grid; ++sy) {
                for (int sx = 0; sx < Grid; ++sx) {
                    const Rgb c = Sample((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / Grid) /
                                             static_cast<float>(size),
                                         (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / Grid) /
                                             static_cast<float>(size));
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            }
            constexpr float Samples = Grid * Grid;
            unsigned char* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            out[0] = static_cast<unsigned char>(std::lround(sum.r / Samples * 255));
            out[1] = static_cast<unsigned char>(std::lround(sum.g / Samples * 255));
            out[2] = static_cast<unsigned char>(std::lround(sum.b / Samples * 255));
            out[3] = 255;
        }
    }
    return stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: splitrail_iconmaker FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const int size : {192, 512}) {
        const std::filesystem::path file = folder / ("icon-" + std::to_string(size) + ".png");
        if (!Write(file, size)) {
            std::fprintf(stderr, "splitrail_iconmaker: cannot write '%s'\n", file.c_str());
            return 1;
        }
        std::printf("%s: %d x %d\n", file.c_str(), size, size);
    }
    return 0;
}
