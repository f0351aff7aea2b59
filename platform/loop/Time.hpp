/// @class Engine::Time
/// Time and frame facts of the running game, all in seconds as 32-bit floats at the API.
/// Inside a fixed step, GameTime() is the fixed step's time and DeltaTime() the fixed step's length.
#pragma once

namespace Engine {

class Time {
public:
    /// Game clock: scaled seconds since the game started.
    static float GameTime();
    /// Scaled length of this frame (or of the fixed step, inside one).
    static float DeltaTime();
    /// Seconds of the last frame, before the time scale.
    static float UnscaledDeltaTime();
    /// Seconds since the start, before the time scale.
    static float UnscaledTime();
    /// Scaled seconds per fixed step (0.02).
    static float FixedDeltaTime();
    /// How fast game time runs: 1 normal, 0 paused.
    static float TimeScale();
    /// Negative scales are refused and read as 0.
    static void SetTimeScale(float scale);
    /// Frames since the start.
    static int FrameCount();
    /// True inside a fixed step.
    static bool InFixedStep();
    /// A frame's scaled time is capped so a stall never sets off a spiral of catch-up fixed steps.
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;
};

} // namespace Engine
