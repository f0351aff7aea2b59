#include "game/Player.hpp"

#include "game/GameManager.hpp"
#include "game/Shape.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/services/Haptics.hpp"
#include "platform/tween/Tween.hpp"

#include <algorithm>
#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(Player)

void Player::Start()
{
    spline = Runtime::Current().ActiveScene().FindFirstObjectByType<Spline>();
    transformOffset = transform().Position() - spline->transform().Position();
    SwitchLegs(false);
    for (auto& leg : legsData) {
        StopSparks(leg);
        // A foot touches a few rails at a time: room for them up front keeps contacts from allocating.
        leg.touchingRails.reserve(8);
    }
    // A gate's panel holds a few renderers; so does the list a rejection looks them up in.
    flashRenderers.reserve(8);
    // The frame of a routine that ends goes back to a cache for the next one of its size (Routine). The
    // taps stop whenever both feet are off the rails and start again on the next, so two are made and
    // dropped here, for the frames a slide in play may need at once: the running one, and one stopped
    // in the same physics step, which the scheduler frees only at its next pass.
    {
        [[maybe_unused]] const Routine running = SlideRoutine();
        [[maybe_unused]] const Routine stopped = SlideRoutine();
    }
}

void Player::SwitchLegs(bool on)
{
    for (auto& leg : legsData) {
        leg.collider->SetEnabled(on);
    }
}

void Player::StopSparks(LegsData& leg)
{
    leg.particleSystem->Stop(true, ParticleStopBehavior::StopEmitting);
}

void Player::StartGame()
{
    Haptics::MediumImpact();
    SwitchLegs(true);
    for (auto& leg : legsData) {
        leg.particleSystem->Play(true);
    }
    StartRoutine("MoveRoutine", MoveRoutine());
    InputEnable();
}

Routine Player::MoveRoutine()
{
    while (true) {
        if (position > 1 || std::isnan(position)) {
            GameManager::Instance().LevelWin();
            co_return;
        }
        // A throw-back near the start can carry position below 0: the runner rests at the start of the
        // curve until its speed carries it forward, instead of asking for a distance the curve refuses.
        const float distance = std::max(position, 0.0f) * spline->Length();
        // One sample serves both: the location and the rotation are those of the same point.
        const SplineSample sample = spline->Sample(distance, cursor_);
        // Placed and turned at once: one change for what hangs below the runner, not two.
        transform().SetPositionAndRotation(sample.location + transformOffset,
                                           Quaternion::Lerp(transform().Rotation(), sample.rotation, 0.05f));
        currentSpeed += (moveSpeed - currentSpeed) * Mathf::Clamp01(acceleration);
        position += currentSpeed / SpeedPerCurve;
        co_await WaitForFixedStep{};
    }
}

void Player::OnDrag(Vector2 delta)
{
    currentDelta =
        Mathf::Clamp(currentDelta + dragSensitivity * delta.x / DragUnitsPerLegPosition, -offset, offset);
    animator->Play(currentDelta < 0 ? "MoveLeft" : "MoveRight", -1, std::abs(currentDelta));
}

void Player::InputEnable()
{
    Kelvane::InputPanel::Instance().OnDragDelta.AddListener({this, &Player::OnDrag});
    StartRoutine("MoveRoutine", MoveRoutine());
}

void Player::InputDisable()
{
    Kelvane::InputPanel::Instance().OnDragDelta.RemoveListener({this, &Player::OnDrag});
    StopRoutine("MoveRoutine");
}

void Player::LegTouched(int legId, GameObject& touchingObject)
{
    if (touchingObject.CompareTag("Obstacle")) {
        GameManager::Instance().LevelFail();
    }
    if (Ref<GameObject>(touchingObject.Parent())->CompareTag("Shape")) {
        CheckShape(touchingObject);
        return;
    }
    RestartSlideTaps();
    auto& leg = legsData.at(static_cast<std::size_t>(legId));
    leg.particleSystem->Play(true);
    leg.touchingRails.emplace_back(touchingObject);
}

void Player::LegLeft(int legId, GameObject& touchingObject)
{
    auto& leg = legsData.at(static_cast<std::size_t>(legId));
    auto found =
        std::find(leg.touchingRails.begin(), leg.touchingRails.end(), Ref<GameObject>(touchingObject));
    if (found != leg.touchingRails.end()) {
        leg.touchingRails.erase(found);
    }
    if (leg.touchingRails.empty()) {
        StopSparks(leg);
    }
    if (RoutineCount("SlideRoutine") > 0 &&
        std::all_of(legsData.begin(), legsData.end(),
                    [](const LegsData& l) { return l.touchingRails.empty(); })) {
        StopRoutine("SlideRoutine");
    }
}

void Player::RestartSlideTaps()
{
    // The same as stopping the taps and starting them anew, whose first step runs at once: the count
    // starts over and steps now. A running routine goes on with the new count instead of being replaced,
    // so a contact costs no new routine.
    slideCounter = 5;
    if (RoutineCount("SlideRoutine") == 0) {
        StartRoutine("SlideRoutine", SlideRoutine());
    } else {
        SlideStep();
    }
}

void Player::SlideStep()
{
    ++slideCounter;
    if (slideCounter >= hapticFrequency) {
        slideCounter = 0;
        Haptics::LightImpact();
    }
}

Routine Player::SlideRoutine()
{
    while (true) {
        SlideStep();
        co_await WaitForFixedStep{};
    }
}

void Player::CheckShape(GameObject& shapeObject)
{
    Shape& shape = *Ref<Shape>(Ref<GameObject>(shapeObject.Parent())->GetComponent<Shape>());
    if (std::abs(currentDelta - static_cast<float>(shape.type)) <= tolerance) {
        Haptics::MediumImpact();
        shape.Accepted();
        return;
    }
    Haptics::MediumImpact();
    // Both legs meet the gate in the same step: one throw-back.
    if (currentSpeed != getBackStrength) {
        shape.Rejected();
    }
    currentSpeed = getBackStrength;
    shapeObject.GetComponentsInChildren(flashRenderers);
    if (flashRenderers.size() < 2) {
        throw NullReferenceError("Shape gate '" + shapeObject.Name() + "' needs two mesh renderers to flash");
    }
    Tween::Color(flashRenderers[1]->material(), "_Color", Color(1, 0, 0, 1), 0.15f)
        .SetEase(Ease::InOutSine)
        .SetLoops(2, LoopType::Yoyo);
}

void Player::GameWon()
{
    Haptics::MediumImpact();
    Tween::LocalRotateBy(animator->transform(), {0, 360, 0}, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetUpdate(UpdateType::Late);
    SwitchLegs(false);
    for (auto& leg : legsData) {
        StopSparks(leg);
    }
    InputDisable();
}

void Player::GameLost()
{
    Haptics::MediumImpact();
    SwitchLegs(false);
    for (auto& leg : legsData) {
        StopSparks(leg);
    }
    InputDisable();
    animator->SetEnabled(false);
}
