/// @class Engine::FramePacer
/// FramePacer: spaces the desktop host's frames to the rate the game asks for (Application::
/// TargetFrameRate()). A positive rate is kept by waiting out the rest of each frame; -1 (or 0) leaves
/// the pace to the display's vertical sync, or to 60 frames a second where the swap cannot wait for it.
/// Times are seconds of the steady wall clock.
#pragma once

#include <chrono>

namespace Engine {

class FramePacer {
public:
    /// Whether buffer swaps should wait for the display at this target rate.
    static bool WantsVsync(int targetFrameRate) { return targetFrameRate <= 0; }
    /// The least time a frame lasts. With working vsync a short floor remains, so that a swap which
    /// returns at once (some drivers) never spins the machine.
    static double FrameSeconds(int targetFrameRate, bool vsyncActive);

    /// Marks the start of a frame; answers the seconds since the previous start (one 60th at first).
    float BeginFrame();
    /// Waits until the frame that began last has lasted FrameSeconds.
    void EndFrame(int targetFrameRate, bool vsyncActive) const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart_{};
    bool started_ = false;
};

} // namespace Engine
