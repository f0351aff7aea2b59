/// @class Engine::HeadlessHost
/// The headless host: drives a runtime without a window, stepping frames of a chosen length as fast as
/// the machine allows. Tests, the autoplay bot, benchmarks and CI run the real game through it. The caller
/// owns the runtime, as with the desktop host, so one loop serves either.
#pragma once

#include "platform/loop/Runtime.hpp"

#include <functional>

namespace Engine {

class HeadlessHost {
public:
    /// The screen the game sees; the default is a portrait phone.
    explicit HeadlessHost(int width = 1080, int height = 1920, float frameSeconds = 1.0f / 60.0f);

    /// Seconds each frame advances the clock.
    float FrameSeconds() const { return frameSeconds_; }

    /// Runs frames until keepGoing() answers false (asked after each frame); returns the frames run.
    /// Nobody can quit a headless run, so keepGoing is required: an empty one throws ArgumentError.
    int Run(Runtime& runtime, const std::function<bool()>& keepGoing);

private:
    float frameSeconds_;
};

} // namespace Engine
