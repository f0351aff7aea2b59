#include "game/ArmSwing.hpp"

#include "platform/loop/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(ArmSwing)

void ArmSwing::Start()
{
    last_ = transform().Position();
    if (armLeft) {
        tiltLeft_ = armLeft->LocalEulerAngles().z;
    }
    if (armRight) {
        tiltRight_ = armRight->LocalEulerAngles().z;
    }
}

void ArmSwing::Update()
{
    const float dt = Time::DeltaTime();
    const Vector3 now = transform().Position();
    // Along the ground only: the legs' pose moves the hips up and down.
    const float moved = std::hypot(now.x - last_.x, now.z - last_.z);
    last_ = now;
    if (dt <= 0) {
        return;
    }
    // Smoothed over about a tenth of a second, so one long frame does not jerk the arms.
    const float blend = std::min(dt / 0.1f, 1.0f);
    speed_ += (moved / dt - speed_) * blend;
    phase_ = std::fmod(phase_ + moved * swingsPerMetre, 1.0f);
    const float share = fullSpeed > 0 ? std::clamp(speed_ / fullSpeed, 0.0f, 1.0f) : 0.0f;
    const float angle = swing * share * std::sin(2 * Mathf::Pi * phase_);
    if (armLeft) {
        armLeft->SetLocalRotation(Quaternion::Euler(angle, 0, tiltLeft_));
    }
    if (armRight) {
        armRight->SetLocalRotation(Quaternion::Euler(-angle, 0, tiltRight_));
    }
}
