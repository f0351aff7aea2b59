/// @file
/// Letterbox: where the game's portrait picture sits in a window of any shape. The game is made for a
/// phone held upright (9:16); a window of another shape shows the largest 9:16 rectangle that fits,
/// centred, with black bars on the two other sides, so the canvas and everything anchored to its edges
/// stay on screen. Rectangles are in drawable pixels with the origin at the bottom left.
#pragma once

namespace Engine {

/// A rectangle of the window in pixels.
struct Viewport {
    /// Left edge.
    int x = 0;
    /// Bottom edge.
    int y = 0;
    /// Width.
    int width = 0;
    /// Height.
    int height = 0;

    /// Equal when every edge is.
    bool operator==(const Viewport&) const = default;
};

/// The game's shape: width over height.
inline constexpr int GameAspectWidth = 9;
/// The game's shape: 9 wide by 16 high.
inline constexpr int GameAspectHeight = 16;

/// The centred 9:16 view inside a framebuffer of that size (at least one pixel each way).
Viewport Letterbox(int framebufferWidth, int framebufferHeight);

} // namespace Engine
