#include "game/Coach.hpp"

#include "game/TrackPlacement.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Engine;

SPLITRAIL_COMPONENT(Coach)

namespace {

/// A gate's figure hides the moment it is passed.
bool Waiting(const Shape* gate)
{
    return gate && gate->shape && gate->shape->gameObject().ActiveSelf();
}

} // namespace

void Coach::Start()
{
    Scene& scene = Runtime::Current().ActiveScene();
    manager_ = scene.FindFirstObjectByType<GameManager>();
    player_ = manager_ ? manager_->player : Ref<Player>();
    tutorial_ = manager_ && manager_->BuiltProgress().LevelNumber() == 1;
    // Straight into the list: a found-list of its own would be built and dropped at every load.
    scene.ForEachObjectByType<Shape>([this](Shape& shape) {
        gates_.emplace_back(&shape);
        return true;
    });
    ShowHand(0, false);
    ShowArrow(0, false);
    ShowTip(nullptr);
}

void Coach::OnDestroy()
{
    // Never leave the next scene running slow.
    Slow(false);
}

Coach::Ahead Coach::NextGate() const
{
    Ahead next;
    next.distance = std::numeric_limits<float>::max();
    const Vector3 at = player_->transform().Position();
    const Vector3 forward = player_->transform().Forward();
    int behind = 0;
    for (const Ref<Shape>& gate : gates_) {
        if (!Waiting(gate.Get())) {
            ++behind;
            continue;
        }
        const float ahead = Vector3::Dot(gate->transform().Position() - at, forward);
        // A gate just thrown back from stays the next one while the runner backs off it.
        if (ahead > -1.0f && ahead < next.distance) {
            next.gate = gate.Get();
            next.distance = ahead;
        }
    }
    next.first = behind == 0;
    return next;
}

void Coach::Update()
{
    if (!player_ || !player_->spline || player_->CurrentSpeed() == 0 || !manager_ ||
        (manager_->wonPanel && manager_->wonPanel->ActiveSelf()) ||
        (manager_->lostPanel && manager_->lostPanel->ActiveSelf())) {
        ShowHand(0, false);
        ShowArrow(0, false);
        ShowTip(nullptr);
        Slow(false);
        return;
    }
    const Ahead next = NextGate();
    if (!next.gate) {
        ShowHand(0, false);
        ShowArrow(0, false);
        ShowTip(nullptr);
        Slow(false);
        return;
    }
    const float need = static_cast<float>(next.gate->type) - player_->currentDelta;
    const bool wrong = std::abs(need) > player_->tolerance;
    const int direction = need > 0 ? 1 : -1;
    // Full pace in units a second: moveSpeed ten-thousandths of the curve a movement step, two a step.
    const float pace =
        player_->moveSpeed / 10000 * player_->spline->Length() * 2 / std::max(Time::FixedDeltaTime(), 1e-4f);
    const float seconds = pace > 0 ? next.distance / pace : std::numeric_limits<float>::max();
    const int rejections = next.gate->Rejections();

    const bool teach = tutorial_ && wrong && seconds < leadSeconds;
    const bool helpArrow = wrong && rejections >= arrowAfter;
    const bool helpHand = wrong && rejections >= handAfter;
    // The drag that fixes the legs, in the input panel's scaled units, which the canvas shares.
    const float drag = need * Player::DragUnitsPerLegPosition / std::max(player_->dragSensitivity, 1e-4f);
    ShowHand(drag, teach || helpHand);
    ShowArrow(direction, helpArrow);
    if (teach) {
        if (next.first && !legendShown_) {
            ShowTip(next.gate->type < 0   ? "The gate shows your legs\n<b>Drag left</b> to close them"
                    : next.gate->type > 0 ? "The gate shows your legs\n<b>Drag right</b> to spread them"
                                          : "The gate shows your legs\n<b>Drag back to the middle</b>");
        } else {
            ShowTip(next.gate->type < 0   ? "<b>Drag left</b>\nlegs closed"
                    : next.gate->type > 0 ? "<b>Drag right</b>\nlegs spread"
                                          : "<b>Drag back to the middle</b>\nlegs at rest");
        }
    } else {
        if (tip && tip->gameObject().ActiveSelf() && next.first) {
            legendShown_ = true;
        }
        ShowTip(nullptr);
    }
    Slow(tutorial_ && next.first && wrong && seconds < slowSeconds && next.distance > 0);
}

void Coach::ShowHand(float drag, bool show)
{
    if (show && !handShown_) {
        handSince_ = Time::UnscaledTime();
    }
    handShown_ = show;
    direction_ = show || arrowShown_ ? (drag > 0 ? 1 : drag < 0 ? -1 : direction_) : 0;
    if (hand) {
        hand->gameObject().SetActive(show);
    }
    if (handPath) {
        handPath->gameObject().SetActive(show);
    }
    if (!show) {
        return;
    }
    // From the start of the drag to its end in the first two thirds of a loop, then a rest at the end.
    const float phase = std::fmod(Time::UnscaledTime() - handSince_, loopSeconds) / loopSeconds;
    const float moved = std::min(phase / 0.66f, 1.0f);
    const float eased = moved * moved * (3 - 2 * moved);
    if (hand) {
        hand->anchoredPosition.x = -drag / 2 + drag * eased;
    }
    if (handPath) {
        handPath->sizeDelta.x = std::abs(drag);
    }
}

void Coach::ShowArrow(int direction, bool show)
{
    arrowShown_ = show;
    if (show) {
        direction_ = direction;
    } else if (!handShown_) {
        direction_ = 0;
    }
    if (!arrow) {
        return;
    }
    // The label's object carries its box too.
    arrow->gameObject().SetActive(show);
    if (show) {
        arrow->text = direction > 0 ? "<b>Drag right  \u00bb\u00bb</b>" : "<b>\u00ab\u00ab  Drag left</b>";
    }
}

void Coach::ShowTip(const char* text)
{
    if (!tip) {
        return;
    }
    tip->gameObject().SetActive(text != nullptr);
    if (text) {
        tip->text = text;
    }
}

void Coach::Slow(bool slow)
{
    if (slow == slowed_) {
        return;
    }
    slowed_ = slow;
    Time::SetTimeScale(slow ? slowTimeScale : 1.0f);
}
