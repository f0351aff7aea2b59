// The screen the game draws to, in pixels. The host sets its size (the window's drawable, or the
// headless default of a portrait phone); a new Runtime keeps it.
#pragma once

namespace Engine {

class Screen {
public:
    static int Width();
    static int Height();
    /// Set by the host; the headless default is 1080 x 1920 (a portrait phone).
    static void SetSize(int width, int height);
};

} // namespace Engine
