/*
 * Animates the runner's model from two timers that Update advances. Start finds the player through
 * the scene's GameManager and stores the rest pose; each frame is computed from that pose, not
 * from the last frame, so repeated squashes do not add up. A fall takes precedence over a squash,
 * and nothing here ends it.
 */
#include "game/RunnerJuice.hpp"

#include "game/GameManager.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(RunnerJuice)

void RunnerJuice::Start()
{
    if (const GameManager* manager = Runtime::Current().ActiveScene().FindFirstObjectByType<GameManager>()) {
        player_ = manager->player;
    }
    if (player_ && player_->animator) {
        const Transform& model = player_->animator->transform();
        restPosition_ = model.LocalPosition();
        restRotation_ = model.LocalRotation();
        body_ = model.Find(bodyName);
        if (body_) {
            restScale_ = body_->LocalScale();
        }
    }
}

void RunnerJuice::Squash()
{
    squashAge_ = 0;
}

void RunnerJuice::Fall()
{
    falling_ = true;
    fallAge_ = 0;
    squashAge_ = 1e9f;
}

void RunnerJuice::Update()
{
    if (!player_ || !player_->animator) {
        return;
    }
    Transform& model = player_->animator->transform();
    const float dt = Time::DeltaTime();
    if (falling_) {
        // The clamp below lands the age exactly on fallSeconds, so the end pose is set once and
        // then kept; a fallSeconds of 0 returns here, before the division.
        if (fallAge_ >= fallSeconds) {
            return;
        }
        fallAge_ = std::min(fallAge_ + dt, fallSeconds);
        const float t = fallAge_ / fallSeconds;
        // Falls faster and faster, with a small bounce at the end as it lands.
        const float drop = t * t;
        // At t = 0.9 drop is 0.81 and bounce 0.06, so a fallAngle of 75 gives 56.25 degrees; at t
        // = 1 it is the full 75.
        const float bounce = t > 0.8f ? std::sin((t - 0.8f) / 0.2f * Mathf::Pi) * 0.06f : 0.0f;
        model.SetLocalRotation(restRotation_ * Quaternion::Euler(fallAngle * (drop - bounce), 0, 0));
        model.SetLocalPosition(restPosition_ + Vector3{0, -0.55f * drop, 0.5f * drop});
        return;
    }
    if (squashAge_ < squashSeconds && body_) {
        squashAge_ += dt;
        const float t = Mathf::Clamp01(squashAge_ / squashSeconds);
        // Down and wide, then back through a little stretch.
        const float amount = std::sin(t * Mathf::Pi * 1.5f) * (1 - t) * squash;
        // With squash 0.18, t = 1/3 gives an amount of 0.12: 0.88 of the rest height, about 1.07
        // of the width. Past t = 2/3 the sine is negative, which makes the stretch.
        body_->SetLocalScale({restScale_.x * (1 + amount * 0.6f), restScale_.y * (1 - amount),
                              restScale_.z * (1 + amount * 0.6f)});
        if (squashAge_ >= squashSeconds) {
            body_->SetLocalScale(restScale_);
        }
    }
}
