/*
 * Answers time queries from one shared TimeState, whose inFixedStep flag switches GameTime and
 * DeltaTime between fixed-step and frame values.
 */
#include "platform/loop/Time.hpp"

#include "platform/loop/TimeState.hpp"

namespace Engine {

TimeState& TimeState::Get()
{
    static TimeState state;
    return state;
}

void TimeState::Reset()
{
    // Every field not copied across here falls back to its initialiser, so timeScale returns to 1.
    TimeState fresh;
    fresh.screenWidth = screenWidth;
    fresh.screenHeight = screenHeight;
    *this = fresh;
}

float Time::GameTime()
{
    return static_cast<float>(TimeState::Get().Now());
}
float Time::DeltaTime()
{
    const auto& state = TimeState::Get();
    return state.inFixedStep ? state.fixedDeltaTime : state.deltaTime;
}
float Time::UnscaledDeltaTime()
{
    return TimeState::Get().unscaledDeltaTime;
}
float Time::UnscaledTime()
{
    return static_cast<float>(TimeState::Get().unscaledTime);
}
float Time::FixedDeltaTime()
{
    return TimeState::Get().fixedDeltaTime;
}
float Time::TimeScale()
{
    return TimeState::Get().timeScale;
}
void Time::SetTimeScale(float scale)
{
    // The comparison is false for NaN as well, so a NaN scale also becomes 0.
    TimeState::Get().timeScale = scale > 0 ? scale : 0;
}
int Time::FrameCount()
{
    return TimeState::Get().frameCount;
}
bool Time::InFixedStep()
{
    return TimeState::Get().inFixedStep;
}

} // namespace Engine
