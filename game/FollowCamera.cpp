/*
 * Rebuilds the camera's local position from the rest pose in every late update, then lays kick,
 * shake and win glide over it in that order. The public calls only set amounts that LateUpdate
 * plays out, so moves can overlap and no offset accumulates.
 */
#include "game/FollowCamera.hpp"

#include "platform/core/Random.hpp"
#include "platform/loop/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(FollowCamera)

namespace {

// Seconds the win shot takes to reach its place.
constexpr float WinGlideSeconds = 1.2f;

} // namespace

void FollowCamera::Start()
{
    rest_ = transform().LocalPosition();
    restRotation_ = transform().LocalRotation();
}

void FollowCamera::Kick(float strength)
{
    // The stronger kick wins: one of 0.2 during one still at 0.3 changes nothing.
    kick_ = std::max(kick_, strength);
}

void FollowCamera::Shake(float seconds, float amplitude)
{
    shake_ = seconds;
    shakeSeconds_ = std::max(seconds, 0.001f);
    shakeAmplitude_ = amplitude;
}

void FollowCamera::FrameWinner()
{
    // A tiny share starts the glide; a repeated call leaves one under way where it is.
    win_ = std::max(win_, 0.001f);
}

void FollowCamera::LateUpdate()
{
    const float dt = Time::DeltaTime();
    Vector3 place{0.5f * target->LocalPosition().x, rest_.y, rest_.z};
    Quaternion turn = restRotation_;

    if (kick_ > 0) {
        place += Vector3{0, kick_ / 3, -kick_};
        // Settles to a twentieth in kickSeconds.
        kick_ *= std::pow(0.05f, dt / std::max(kickSeconds, 0.01f));
        if (kick_ < 0.001f) {
            kick_ = 0;
        }
    }
    if (shake_ > 0) {
        const float left = shake_ / shakeSeconds_;
        // Squared fade: with half the time left, the reach is a quarter of the amplitude.
        const float reach = shakeAmplitude_ * left * left;
        place += Vector3{Random::Range(-reach, reach), Random::Range(-reach, reach), 0};
        shake_ = std::max(shake_ - dt, 0.0f);
    }
    if (win_ > 0) {
        win_ = std::min(win_ + dt / WinGlideSeconds, 1.0f);
        // Ease-out: at win_ 0.5 the camera is already 0.75 of the way.
        const float eased = 1 - (1 - win_) * (1 - win_);
        place = Vector3::Lerp(place, winPosition, eased);
        // The look is worked out in the parent's frame, where the target's local position lives too.
        const Vector3 look = target->LocalPosition() + Vector3{0, winLookAt, 0} - place;
        if (look.SqrMagnitude() > 1e-6f) {
            turn = Quaternion::Slerp(restRotation_, Quaternion::LookRotation(look.Normalized()), eased);
        }
    }
    transform().SetLocalPosition(place);
    // Only the win shot turns the camera, and win_ never returns to 0, so there is no rotation to
    // undo here.
    if (kick_ == 0 && shake_ == 0 && win_ == 0) {
        return;
    }
    transform().SetLocalRotation(turn);
}
