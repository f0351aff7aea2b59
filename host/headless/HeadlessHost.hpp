// The headless host: drives the runtime without a window, stepping frames of a chosen length as fast as
// the machine allows. Tests, the autoplay bot, benchmarks and CI run the real game through it.
#pragma once

#include "platform/loop/Runtime.hpp"

#include <functional>

namespace Engine {

class HeadlessHost {
public:
    /// The screen the game sees; the default is a portrait phone.
    explicit HeadlessHost(int width = 1080, int height = 1920, float frameSeconds = 1.0f / 60.0f);

    Runtime& GetRuntime() { return runtime_; }
    float FrameSeconds() const { return frameSeconds_; }

    /// Runs frames until count frames have run or until stop() answers true (checked after each frame).
    /// Returns the frames run.
    int Run(int count, const std::function<bool()>& stop = nullptr);

private:
    Runtime runtime_;
    float frameSeconds_;
};

} // namespace Engine
