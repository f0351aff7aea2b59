#include "kelvane/math/Easer.hpp"

#include "platform/math/Mathf.hpp"

namespace Kelvane {

void Easer::SetDuration(float duration)
{
    duration_ = duration;
    speed_ = 1.0f / duration;
}

void Easer::Init()
{
    isInitialized_ = true;
    speed_ = 1.0f / duration_;
}

void Easer::Reset()
{
    interpolatedValue_ = 0.0f;
    time_ = 0.0f;
}

bool Easer::Update(float deltaTime)
{
    if (!isInitialized_) {
        Init();
    }
    // A zero duration gives an infinite speed; no time must still mean no step, not NaN.
    const float step = deltaTime == 0.0f ? 0.0f : speed_ * deltaTime;
    time_ = Engine::Mathf::Clamp01(time_ + step);
    interpolatedValue_ = Easing::Interpolate(time_, easeType_);
    return time_ < 1.0f;
}

} // namespace Kelvane
