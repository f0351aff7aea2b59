/*
 * Steps a runtime by one fixed frame length, in a blocking loop, until the caller's predicate
 * answers false.
 */
#include "host/headless/HeadlessHost.hpp"

#include "platform/core/Errors.hpp"
#include "platform/loop/Screen.hpp"

namespace Engine {

HeadlessHost::HeadlessHost(int width, int height, float frameSeconds) : frameSeconds_(frameSeconds)
{
    Screen::SetSize(width, height);
}

int HeadlessHost::Run(Runtime& runtime, const std::function<bool()>& keepGoing)
{
    if (!keepGoing) {
        throw ArgumentError("HeadlessHost::Run: keepGoing is required, or the run never ends");
    }
    int frames = 0;
    // The test comes after the frame, so at least one runs.
    do {
        runtime.Frame(frameSeconds_);
        ++frames;
    } while (keepGoing());
    return frames;
}

} // namespace Engine
