#include "game/AutoplayBot.hpp"

#include "game/GameManager.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/loop/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/math/Matrix4x4.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Engine;

namespace {

constexpr int Finger = 1;
// A finger moves at most this share of the screen's width per frame.
constexpr float MaxStep = 0.06f;
// Distance past a piece's far face at which the feet count as clear of it, curves and turning included.
constexpr float Clearance = 0.4f;

EventSystem& Events()
{
    return Runtime::Current().GetService<EventSystem>();
}

/// The curve's points half a unit apart from its start, in world space: the bot measures every piece
/// against the same walk. The points follow from the nodes, `closed` and where the curve stands alone, so
/// the last walk is kept for a curve that has them all the same, bit for bit: a level played again.
const std::vector<Vector3>& Walk(const Spline& spline)
{
    struct Walked {
        std::vector<Vector3> nodes;
        bool closed = false;
        Matrix4x4 toWorld = Matrix4x4::Zero();
        std::vector<Vector3> points;
    };
    thread_local Walked last;
    const Matrix4x4& toWorld = spline.transform().LocalToWorldMatrix();
    const auto same = [](const auto& a, const auto& b, std::size_t bytes) {
        return std::memcmp(a, b, bytes) == 0;
    };
    if (last.closed == spline.closed && last.nodes.size() == spline.nodes.size() &&
        same(last.nodes.data(), spline.nodes.data(), spline.nodes.size() * sizeof(Vector3)) &&
        same(last.toWorld.elements, toWorld.elements, sizeof toWorld.elements)) {
        return last.points;
    }
    last.points.clear();
    const float length = spline.Length();
    for (float d = 0; d <= length; d += 0.5f) {
        last.points.push_back(spline.Point(d));
    }
    last.nodes = spline.nodes;
    last.closed = spline.closed;
    last.toWorld = toWorld;
    return last.points;
}

/// The distance along the curve nearest to a world point, to the walk's half unit.
float NearestDistance(const std::vector<Vector3>& walk, Vector3 point)
{
    float best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    float d = 0;
    for (const Vector3 at : walk) {
        const float gap = (at - point).SqrMagnitude();
        if (gap < bestDistance) {
            bestDistance = gap;
            best = d;
        }
        d += 0.5f;
    }
    return best;
}

/// How far a solid reaches from its centre along a unit direction.
float Reach(const WorldShape& shape, Vector3 direction)
{
    switch (shape.kind) {
    case ShapeKind::Box: {
        float reach = 0;
        for (int axis = 0; axis < 3; ++axis) {
            reach += std::abs(Vector3::Dot(shape.axes[axis], direction)) * shape.halfExtents[axis];
        }
        return reach;
    }
    case ShapeKind::Sphere:
        return shape.radius;
    case ShapeKind::Capsule:
        return shape.radius + std::abs(Vector3::Dot(shape.segmentEnd - shape.segmentStart, direction)) / 2;
    }
    return 0;
}

/// Where a piece's collider sits on the runner's path: along the curve, off its middle, and its size.
struct Placement {
    float distance;
    float lateral;
    float halfDepth;
    float halfWidth;
};

Placement Place(const Spline& spline, const std::vector<Vector3>& walk, Vector3 shift,
                const Collider& collider)
{
    const WorldShape shape = collider.GetWorldShape();
    const Vector3 centre =
        shape.kind == ShapeKind::Capsule ? (shape.segmentStart + shape.segmentEnd) * 0.5f : shape.center;
    // The runner stands at the curve's point plus `shift`: measure from there.
    const float distance = NearestDistance(walk, centre - shift);
    const SplineSample sample = spline.Sample(distance);
    const Vector3 right = sample.rotation * Vector3::Right();
    return {distance, Vector3::Dot(centre - shift - sample.location, right),
            Reach(shape, sample.rotation * Vector3::Forward()), Reach(shape, right)};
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
    const std::vector<Vector3>& walk = Walk(spline);
    for (Shape* gate : Runtime::Current().ActiveScene().FindObjectsByType<Shape>()) {
        // The gate's figure hangs in the panel whose collider the legs touch.
        const Transform* holder = gate->shape ? gate->shape->Parent() : nullptr;
        const Collider* panel = holder ? holder->GetComponent<Collider>() : nullptr;
        if (!panel) {
            continue;
        }
        const Placement at = Place(spline, walk, shift, *panel);
        demands_.push_back(
            {at.distance, at.halfDepth, static_cast<float>(gate->type), Ref<Shape>(gate), true});
    }
    for (GameObject* object : Runtime::Current().ActiveScene().AllObjects()) {
        const Collider* collider =
            object->CompareTag("Obstacle") ? object->GetComponent<Collider>() : nullptr;
        if (!collider) {
            continue;
        }
        // A piece across the middle of the path passes between legs spread as far as they go; pieces
        // beside it leave a slot that legs closed as far as they go fit through.
        const Placement at = Place(spline, walk, shift, *collider);
        const bool acrossTheMiddle = std::abs(at.lateral) < at.halfWidth;
        demands_.push_back(
            {at.distance, at.halfDepth, acrossTheMiddle ? player.offset : -player.offset, {}, false});
    }
    std::sort(demands_.begin(), demands_.end(),
              [](const Demand& a, const Demand& b) { return a.distance < b.distance; });
}

std::optional<float> AutoplayBot::TargetFor(const Player& player) const
{
    const float length = player.spline->Length();
    const float here = std::max(player.position, 0.0f) * length;
    // The runner's full pace in units a second: moveSpeed in Player::SpeedPerCurve of the length a
    // movement step, two movement steps a fixed step.
    const float pace = player.moveSpeed / Player::SpeedPerCurve * length * 2 / Time::FixedDeltaTime();
    const float sight =
        human_.lookAheadSeconds ? *human_.lookAheadSeconds * pace : std::numeric_limits<float>::infinity();
    for (const Demand& demand : demands_) {
        // A piece is behind the runner once the feet have cleared it; an accepted gate is gone.
        if (demand.distance + demand.halfDepth + Clearance < here) {
            continue;
        }
        if (demand.passed) {
            continue;
        }
        if (demand.distance - demand.halfDepth - here > sight) {
            return std::nullopt;
        }
        return demand.legPosition;
    }
    // The track is clear: the legs relax.
    return 0.0f;
}

AutoplayBot::AutoplayBot(Human human) : human_(human)
{
    // A second of sightings at 60 frames a second: room made before play, not during it.
    sightings_.reserve(64);
}

std::optional<float> AutoplayBot::Recall(float now)
{
    // Keep the newest sighting old enough to act on, and everything younger.
    const float actedOn = now - human_.reactionSeconds;
    while (sightings_.size() - sightingsFrom_ > 1 && sightings_[sightingsFrom_ + 1].time <= actedOn) {
        ++sightingsFrom_;
    }
    if (sightingsFrom_ == sightings_.size() || sightings_[sightingsFrom_].time > actedOn) {
        return std::nullopt;
    }
    return sightings_[sightingsFrom_].target;
}

float AutoplayBot::Aim(const Player& player, float target) const
{
    const float from = player.currentDelta;
    return std::clamp(from + (target - from) * human_.dragScale, -player.offset, player.offset);
}

int AutoplayBot::Decisions() const
{
    int decisions = 0;
    float legs = 0;
    for (const Demand& demand : demands_) {
        if (demand.legPosition != legs) {
            ++decisions;
            legs = demand.legPosition;
        }
    }
    return decisions;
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

bool AutoplayBot::KeepScore()
{
    if (finished_) {
        return false;
    }
    if (!player_) {
        player_ = GameManager::Instance().player;
        if (!player_) {
            return false;
        }
        Survey(*player_);
        lastSpeed_ = player_->CurrentSpeed();
    }
    Player& player = *player_;
    if (player.CurrentSpeed() < lastSpeed_ - 0.5f) {
        ++gatesRejected_;
    }
    lastSpeed_ = player.CurrentSpeed();
    bool thrownBack = false;
    for (Demand& demand : demands_) {
        if (demand.gate && demand.gate->Rejections() != demand.rejections) {
            demand.rejections = demand.gate->Rejections();
            thrownBack = true;
        }
        // An accepted gate hides its figure at once and is destroyed 0.33 s later.
        if (demand.isGate && !demand.passed &&
            (!demand.gate || !demand.gate->shape->gameObject().ActiveSelf())) {
            demand.passed = true;
            ++gatesPassed_;
        }
    }
    if (thrownBack) {
        // Thrown back, a player sees the legs are wrong and drags again from where they are.
        aim_ = Aim(player, target_);
    }
    if (GetResult() != Result::Playing) {
        finished_ = true;
        endTime_ = Time::GameTime();
        return false;
    }
    return true;
}

void AutoplayBot::Watch()
{
    if (!started_) {
        // The press that starts the level takes the input panel's trigger away by the end of its frame, so
        // the level began at the clock this was last called at, as for a bot that pressed then.
        const auto* panel = Runtime::Current().ActiveScene().FindFirstObjectByType<Kelvane::InputPanel>();
        if (panel == nullptr || panel->GetComponent<EventTrigger>() != nullptr) {
            lastSeen_ = Time::GameTime();
            return;
        }
        started_ = true;
        startTime_ = lastSeen_;
    }
    KeepScore();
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
    if (!KeepScore()) {
        if (finished_ && pressed_) {
            Events().PointerUp(Finger, finger_);
            pressed_ = false;
        }
        return;
    }
    Player& player = *player_;
    const float now = Time::GameTime();
    if (sightings_.size() == sightings_.capacity() && sightingsFrom_ > 0) {
        // Room from the forgotten ones, before the vector would grow.
        sightings_.erase(sightings_.begin(),
                         sightings_.begin() + static_cast<std::ptrdiff_t>(sightingsFrom_));
        sightingsFrom_ = 0;
    }
    sightings_.push_back({now, TargetFor(player)});
    // With nothing in sight the finger stays where it was sent last.
    if (const std::optional<float> seen = Recall(now); seen && *seen != target_) {
        target_ = *seen;
        aim_ = Aim(player, target_);
    }
    const float gap = aim_ - player.currentDelta;
    if (std::abs(gap) < 0.02f) {
        return;
    }
    // The drag in scaled units that closes the gap, in the screen's pixels.
    const float width = static_cast<float>(Screen::Width());
    const float pixels = gap * Player::DragUnitsPerLegPosition / player.dragSensitivity * width /
                         Kelvane::InputPanel::ScaledScreenWidth;
    Drag(std::clamp(pixels, -MaxStep * width, MaxStep * width));
}

void AutoplayBot::PressRetry()
{
    GameManager& manager = GameManager::Instance();
    GameObject* panel = GetResult() == Result::Won ? manager.wonPanel.Get() : manager.lostPanel.Get();
    if (!panel) {
        return;
    }
    // A tap in the middle of its button where the panel has one, else in the middle of the panel.
    auto* button = panel->GetComponentInChildren<Button>();
    const RectTransform* rect =
        button ? button->GetComponent<RectTransform>() : panel->GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    const Rect area = rect->ScreenRect();
    const Vector2 centre{area.x + area.width / 2, area.y + area.height / 2};
    Events().PointerDown(Finger, centre);
    Events().PointerUp(Finger, centre);
}
