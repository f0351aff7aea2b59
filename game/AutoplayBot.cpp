#include "game/AutoplayBot.hpp"

#include "game/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/loop/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Engine;

namespace {

constexpr int Finger = 1;
// The leg positions the obstacles call for: spread over a low block, closed between two walls.
constexpr float OverBlock = 0.8f;
constexpr float BetweenWalls = -0.93f;
// A finger moves at most this share of the screen's width per frame.
constexpr float MaxStep = 0.06f;

EventSystem& Events()
{
    return Runtime::Current().GetService<EventSystem>();
}

/// The distance along the curve nearest to a world point, by a walk over samples half a unit apart.
float NearestDistance(const Spline& spline, Vector3 point, float& lateral)
{
    float best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    const float length = spline.Length();
    for (float d = 0; d <= length; d += 0.5f) {
        const float gap = (spline.Sample(d).location - point).SqrMagnitude();
        if (gap < bestDistance) {
            bestDistance = gap;
            best = d;
        }
    }
    const SplineSample sample = spline.Sample(best);
    lateral = Vector3::Dot(point - sample.location, sample.rotation * Vector3::Right());
    return best;
}

} // namespace

std::string ToString(AutoplayBot::Result result)
{
    switch (result) {
    case AutoplayBot::Result::Playing:
        return "unfinished";
    case AutoplayBot::Result::Won:
        return "won";
    case AutoplayBot::Result::Lost:
        return "lost";
    }
    return "unfinished";
}

AutoplayBot::Result AutoplayBot::GetResult() const
{
    GameManager& manager = GameManager::Instance();
    if (manager.wonPanel && manager.wonPanel->ActiveSelf()) {
        return Result::Won;
    }
    if (manager.lostPanel && manager.lostPanel->ActiveSelf()) {
        return Result::Lost;
    }
    return Result::Playing;
}

float AutoplayBot::Seconds() const
{
    return (finished_ ? endTime_ : Time::GameTime()) - startTime_;
}

void AutoplayBot::Survey(Player& player)
{
    const Spline& spline = *player.spline;
    const Vector3 shift = player.transformOffset;
    for (Shape* gate : Runtime::Current().ActiveScene().FindObjectsByType<Shape>()) {
        float lateral = 0;
        const float d = NearestDistance(spline, gate->transform().Position() - shift, lateral);
        demands_.push_back({d, 0.4f, static_cast<float>(gate->type), Ref<Shape>(gate), true});
    }
    for (GameObject* object : Runtime::Current().ActiveScene().AllObjects()) {
        if (!object->CompareTag("Obstacle")) {
            continue;
        }
        float lateral = 0;
        const float d = NearestDistance(spline, object->transform().Position() - shift, lateral);
        demands_.push_back({d, 0.6f, std::abs(lateral) < 0.4f ? OverBlock : BetweenWalls, {}, false});
    }
    std::sort(demands_.begin(), demands_.end(),
              [](const Demand& a, const Demand& b) { return a.distance < b.distance; });
}

float AutoplayBot::TargetFor(const Player& player) const
{
    const float here = std::max(player.position, 0.0f) * player.spline->Length();
    for (const Demand& demand : demands_) {
        // A piece is behind the runner once the feet have cleared it; an accepted gate is gone.
        if (demand.distance + demand.halfDepth + 0.4f < here) {
            continue;
        }
        if (demand.passed) {
            continue;
        }
        return demand.legPosition;
    }
    return 0;
}

void AutoplayBot::Drag(float pixels)
{
    const float width = static_cast<float>(Screen::Width());
    if (finger_.x + pixels < width * 0.05f || finger_.x + pixels > width * 0.95f) {
        // Out of room: lift the finger and put it down again in the middle, as a player would.
        Events().PointerUp(Finger, finger_);
        finger_ = {width / 2, static_cast<float>(Screen::Height()) * 0.4f};
        Events().PointerDown(Finger, finger_);
    }
    finger_.x += pixels;
    Events().PointerMove(Finger, finger_);
}

void AutoplayBot::Think()
{
    if (!started_) {
        finger_ = {static_cast<float>(Screen::Width()) / 2, static_cast<float>(Screen::Height()) * 0.4f};
        Events().PointerDown(Finger, finger_);
        pressed_ = true;
        started_ = true;
        startTime_ = Time::GameTime();
        return;
    }
    if (finished_) {
        return;
    }
    if (!player_) {
        player_ = GameManager::Instance().player;
        if (!player_) {
            return;
        }
        Survey(*player_);
        lastSpeed_ = player_->CurrentSpeed();
    }
    Player& player = *player_;
    if (player.CurrentSpeed() < lastSpeed_ - 0.5f) {
        ++gatesRejected_;
    }
    lastSpeed_ = player.CurrentSpeed();
    for (Demand& demand : demands_) {
        // An accepted gate hides its figure at once and is destroyed 0.33 s later.
        if (demand.isGate && !demand.passed &&
            (!demand.gate || !demand.gate->shape->gameObject().ActiveSelf())) {
            demand.passed = true;
            ++gatesPassed_;
        }
    }
    if (GetResult() != Result::Playing) {
        finished_ = true;
        endTime_ = Time::GameTime();
        if (pressed_) {
            Events().PointerUp(Finger, finger_);
            pressed_ = false;
        }
        return;
    }
    const float gap = TargetFor(player) - player.currentDelta;
    if (std::abs(gap) < 0.02f) {
        return;
    }
    // Leg position moves by dragSensitivity x scaled pixels / 1000; scaled pixels are 1536 per screen width.
    const float width = static_cast<float>(Screen::Width());
    const float pixels = gap * 1000.0f / player.dragSensitivity * width / 1536.0f;
    Drag(std::clamp(pixels, -MaxStep * width, MaxStep * width));
}

void AutoplayBot::PressRetry()
{
    GameManager& manager = GameManager::Instance();
    GameObject* panel = GetResult() == Result::Won ? manager.wonPanel.Get() : manager.lostPanel.Get();
    if (!panel) {
        return;
    }
    auto* button = panel->GetComponentInChildren<Button>();
    if (!button) {
        return;
    }
    const auto rect = button->GetComponent<RectTransform>()->ScreenRect();
    const Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    Events().PointerDown(Finger, centre);
    Events().PointerUp(Finger, centre);
}
