/*
 * Reads and sets the target frame rate directly in the shared TimeState, without a range check.
 */
#include "platform/storage/Application.hpp"

#include "platform/loop/TimeState.hpp"

namespace Engine {

int Application::TargetFrameRate() { return TimeState::Get().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { TimeState::Get().targetFrameRate = framesPerSecond; }

} // namespace Engine
