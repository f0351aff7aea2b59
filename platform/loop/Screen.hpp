/// @file
/// The screen the game draws to, in pixels. The host sets its size (the window's drawable, or the
/// headless default of a portrait phone); a new Runtime keeps it.
#pragma once

namespace Engine {

/// The screen's size in pixels.
class Screen {
public:
    /// Width in pixels.
    static int Width();
    /// Height in pixels.
    static int Height();
    /// Set by the host; the headless default is 1080 x 1920 (a portrait phone).
    static void SetSize(int width, int height);
};

} // namespace Engine
