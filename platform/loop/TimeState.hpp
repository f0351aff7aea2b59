// The clock the Runtime advances and Time reads, and the screen size Screen reports. Internal to the
// engine layer.
#pragma once

namespace Engine {

struct TimeState {
    double time = 0;
    double fixedTime = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int frameCount = 0;
    bool inFixedStep = false;
    int screenWidth = 1080;
    int screenHeight = 1920;

    static TimeState& Get();
    /// A fresh clock, as at the start of the game (the screen size stays).
    void Reset();
    double Now() const { return inFixedStep ? fixedTime : time; }
};

} // namespace Engine
