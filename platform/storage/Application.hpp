// Facts about the running application that game code may ask for: the frame rate it asks the host for,
// where its persistent data lives, and whether it runs inside the editor (tools and tests set that).
#pragma once

namespace Engine {

class Application {
public:
    /// The frame rate the host paces to; -1 lets the host choose.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

} // namespace Engine
