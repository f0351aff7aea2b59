/// @struct Engine::Screenshot
/// Screenshot: the pixels of a drawn frame, 8-bit RGBA, stored top row first as image files keep them.
/// At() addresses them like the engine's screen: pixels with the origin at the bottom left. The screen
/// is opaque, so alpha always reads 255 whatever the drawing left in the buffer.
#pragma once

#include "platform/math/Color.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Engine {

struct Screenshot {
    /// Width in pixels.
    int width = 0;
    /// Height in pixels.
    int height = 0;
    /// Pixels, four bytes each, top row first.
    std::vector<std::uint8_t> rgba;

    /// The current GL context's back buffer, width x height pixels from its bottom-left corner.
    static Screenshot FromBackBuffer(int width, int height);

    /// The pixel at (x, y), origin bottom left, as a 0..1 colour; outside the image, transparent black.
    Color At(int x, int y) const;
    /// Writes a PNG file, creating missing parent folders; false, with an error line naming the file,
    /// when it cannot.
    bool WritePng(const std::filesystem::path& path) const;
};

} // namespace Engine
