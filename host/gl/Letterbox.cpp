#include "host/gl/Letterbox.hpp"

#include <algorithm>
#include <cmath>

namespace Engine {

Viewport Letterbox(int framebufferWidth, int framebufferHeight)
{
    const int width = std::max(framebufferWidth, 1);
    const int height = std::max(framebufferHeight, 1);
    // Integer comparison first, so a window of exactly the game's shape is used whole, with no rounding.
    if (width * GameAspectHeight == height * GameAspectWidth) {
        return {0, 0, width, height};
    }
    if (width * GameAspectHeight > height * GameAspectWidth) {
        // Wider than the game: bars left and right.
        const int viewWidth = std::clamp(
            static_cast<int>(std::lround(static_cast<double>(height) * GameAspectWidth / GameAspectHeight)),
            1, width);
        return {(width - viewWidth) / 2, 0, viewWidth, height};
    }
    // Taller than the game: bars above and below.
    const int viewHeight = std::clamp(
        static_cast<int>(std::lround(static_cast<double>(width) * GameAspectHeight / GameAspectWidth)), 1,
        height);
    return {0, (height - viewHeight) / 2, width, viewHeight};
}

} // namespace Engine
