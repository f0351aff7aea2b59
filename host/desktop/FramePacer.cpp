/*
 * Turns a wanted frame rate into a least frame length and sleeps out what is left of it, counted
 * from the start time that BeginFrame stores and EndFrame reads.
 */
#include "host/desktop/FramePacer.hpp"

#include <thread>

namespace Engine {
namespace {

constexpr double FallbackRate = 60.0;
constexpr double VsyncFloorRate = 240.0;

} // namespace

double FramePacer::FrameSeconds(int targetFrameRate, bool vsyncActive)
{
    if (targetFrameRate > 0) {
        return 1.0 / targetFrameRate;
    }
    return 1.0 / (vsyncActive ? VsyncFloorRate : FallbackRate);
}

float FramePacer::BeginFrame()
{
    const Clock::time_point now = Clock::now();
    const float elapsed = started_ ? std::chrono::duration<float>(now - frameStart_).count()
                                   : static_cast<float>(1.0 / FallbackRate);
    frameStart_ = now;
    started_ = true;
    return elapsed;
}

void FramePacer::EndFrame(int targetFrameRate, bool vsyncActive) const
{
    const auto length = std::chrono::duration<double>(FrameSeconds(targetFrameRate, vsyncActive));
    // A deadline already past returns at once, so a late frame is neither lengthened nor made up
    // for later.
    std::this_thread::sleep_until(frameStart_ + std::chrono::duration_cast<Clock::duration>(length));
}

} // namespace Engine
