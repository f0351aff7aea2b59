/// @struct Engine::TimeState
/// The clock the Runtime advances and Time reads, and the screen size Screen reports. Internal to the
/// engine layer.
#pragma once

namespace Engine {

struct TimeState {
    /// Game-clock seconds since the start.
    double time = 0;
    /// Game-clock seconds of the fixed steps run.
    double fixedTime = 0;
    /// Real seconds since the start.
    double unscaledTime = 0;
    /// Game-clock seconds of the last frame.
    float deltaTime = 0;
    /// Real seconds of the last frame.
    float unscaledDeltaTime = 0;
    /// Game clock per real second.
    float timeScale = 1;
    /// Seconds of one fixed step.
    float fixedDeltaTime = 0.02f;
    /// Frames since the start.
    int frameCount = 0;
    /// True inside a fixed step.
    bool inFixedStep = false;
    /// Screen width in pixels.
    int screenWidth = 1080;
    /// Screen height in pixels.
    int screenHeight = 1920;

    /// The process-wide clock.
    static TimeState& Get();
    /// A fresh clock, as at the start of the game (the screen size stays).
    void Reset();
    /// The clock the current step reads: fixed time in a fixed step, frame time otherwise.
    double Now() const { return inFixedStep ? fixedTime : time; }
};

} // namespace Engine
