// Letterbox: where the game's portrait picture sits in a window of any shape. The game is made for a
// phone held upright (9:16); a window of another shape shows the largest 9:16 rectangle that fits,
// centred, with black bars on the two other sides, so the canvas and everything anchored to its edges
// stay on screen. Rectangles are in drawable pixels with the origin at the bottom left.
#pragma once

namespace Engine {

struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Viewport&) const = default;
};

/// The game's shape: width over height.
inline constexpr int GameAspectWidth = 9;
inline constexpr int GameAspectHeight = 16;

/// The centred 9:16 view inside a framebuffer of that size (at least one pixel each way).
Viewport Letterbox(int framebufferWidth, int framebufferHeight);

} // namespace Engine
