/*
 * Watches a run from outside and answers it with sound, text, particles and camera moves. Start
 * collects the scene's gates, FixedUpdate judges the leg pose shortly before each one, and Update
 * polls for gates gone, sudden speed drops and the end panels. The counts gather in run_, which a
 * win turns into stars. Once Lost or Won sets ended_, both updates stop, so an ending is handled
 * once.
 */
#include "game/RunFeedback.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/services/Sound.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

using namespace Engine;

SPLITRAIL_COMPONENT(RunFeedback)

namespace {

const Color NiceColor(1.0f, 1.0f, 1.0f, 1.0f);
const Color PerfectColor(1.0f, 0.85f, 0.2f, 1.0f);

// Whether `name` has `part` in it.
bool Names(std::string_view name, std::string_view part)
{
    return name.find(part) != std::string_view::npos;
}

} // namespace

// Each pass in a row raises the chime a whole tone, up to an octave: streak 1 gives 1.0, streak 4
// gives 2^(6/12), about 1.41, and 7 or more gives 2.0.
float RunFeedback::ChimePitch(int streak)
{
    const int tones = std::clamp(streak - 1, 0, 6);
    return std::pow(2.0f, static_cast<float>(tones) * 2.0f / 12.0f);
}

// Climbs from the obstacle through its parents, since the telling name may sit on an ancestor. The
// nearest match wins, and null falls through to the general text.
std::string_view RunFeedback::LossReason(const GameObject* obstacle)
{
    for (const GameObject* at = obstacle; at != nullptr;
         at = at->transform().Parent() ? &at->transform().Parent()->gameObject() : nullptr) {
        if (Names(at->Name(), "Wall")) {
            return "Hit the wall";
        }
        if (Names(at->Name(), "Block")) {
            return "Tripped on a block";
        }
    }
    return "Hit an obstacle";
}

void RunFeedback::Start()
{
    Scene& scene = Runtime::Current().ActiveScene();
    manager_ = scene.FindFirstObjectByType<GameManager>();
    camera_ = scene.FindFirstObjectByType<FollowCamera>();
    // Straight into the list: a found-list of its own would be built and dropped at every load.
    scene.ForEachObjectByType<Shape>([this](Shape& shape) {
        gates_.push_back({Ref<Shape>(&shape)});
        return true;
    });
    run_.gates = static_cast<int>(gates_.size());
    if (gateBurst) {
        // A first play makes the room a burst needs: the first pass allocates nothing.
        gateBurst->Play(false);
        gateBurst->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    }
}

void RunFeedback::FixedUpdate()
{
    if (!manager_ || !manager_->player || ended_) {
        return;
    }
    const Player& player = *manager_->player;
    const Vector3 at = player.transform().Position();
    const Vector3 ahead = player.transform().Forward();
    for (Gate& gate : gates_) {
        if (gate.judged || gate.passed || !gate.shape) {
            continue;
        }
        // The pose the legs hold as the runner enters the gate's last metre decides.
        const float distance = Vector3::Dot(gate.shape->transform().Position() - at, ahead);
        // The distance is signed and measured along the runner's forward direction only. The first
        // step at or under perfectDistance fixes the verdict; later drags leave it alone.
        if (distance <= perfectDistance) {
            gate.judged = true;
            gate.inPose =
                std::abs(player.currentDelta - static_cast<float>(gate.shape->type)) <= player.tolerance;
        }
    }
}

void RunFeedback::Update()
{
    if (!manager_ || !manager_->player || ended_) {
        return;
    }
    const Player& player = *manager_->player;
    const float speed = player.CurrentSpeed();
    if (!started_) {
        // The player's speed is exactly 0 until its first movement step. Seeding lastSpeed_ from
        // the first other value keeps the start from looking like a drop.
        if (speed == 0) {
            return;
        }
        started_ = true;
        lastSpeed_ = speed;
    }
    for (Gate& gate : gates_) {
        // A shape that is gone or switched off marks its gate as passed; the flag keeps it from
        // counting again next frame.
        if (!gate.passed &&
            (!gate.shape || !gate.shape->shape || !gate.shape->shape->gameObject().ActiveSelf())) {
            Passed(gate);
        }
    }
    // A throw-back is a sudden fall of the speed, which otherwise only eases up (as LevelEvents tells).
    if (speed < lastSpeed_ - 0.5f) {
        ++run_.throwBacks;
        streak_ = 0;
    }
    lastSpeed_ = speed;
    const auto shown = [](const Ref<GameObject>& panel) { return panel && panel->ActiveSelf(); };
    // Checked last, so a gate or throw-back noticed in this same frame is already in run_ when Won
    // reads it.
    if (shown(manager_->lostPanel)) {
        Lost();
    } else if (shown(manager_->wonPanel)) {
        Won();
    }
}

void RunFeedback::Passed(Gate& gate)
{
    gate.passed = true;
    // A gate that vanishes before its verdict still passes, but only as "Nice!". That keeps the
    // streak too: only a throw-back resets it.
    const bool perfect = gate.judged && gate.inPose;
    if (perfect) {
        ++run_.perfectGates;
    }
    ++streak_;
    Sound::Play("GatePassed", ChimePitch(streak_));
    if (popup) {
        popup->Show(perfect ? "Perfect!" : "Nice!", perfect ? PerfectColor : NiceColor);
    }
    if (gateBurst && gate.shape) {
        gateBurst->transform().SetPosition(gate.shape->transform().Position() + Vector3{0, 1.2f, 0});
        gateBurst->startColor = perfect ? PerfectColor : Color(0.3f, 1.0f, 0.45f, 1.0f);
        // A burst still flying goes on; the new one starts a cycle of its own.
        gateBurst->Stop(false, ParticleStopBehavior::StopEmitting);
        gateBurst->Play(false);
    }
    if (juice) {
        juice->Squash();
    }
    if (camera_) {
        camera_->Kick(kick);
    }
}

// Player::LegTouched lists obstacles among touchingRails as well, which is how the cause of a loss
// can be found here.
const GameObject* RunFeedback::TouchedObstacle() const
{
    for (const Player::LegsData& leg : manager_->player->legsData) {
        for (const Ref<GameObject>& touched : leg.touchingRails) {
            if (touched && touched->CompareTag("Obstacle")) {
                return touched.Get();
            }
        }
    }
    return nullptr;
}

void RunFeedback::Lost()
{
    ended_ = true;
    if (camera_) {
        camera_->Shake(0.45f, 0.22f);
    }
    if (juice) {
        juice->Fall();
    }
    if (lossReason) {
        lossReason->text = LossReason(TouchedObstacle());
    }
    const Player& player = *manager_->player;
    // Rounded down and held to 0..99: 0.638 shows 63, a position thrown back below 0 shows 0, and
    // 100 is left to Won.
    const int percent = std::clamp(static_cast<int>(std::floor(player.position * 100)), 0, 99);
    // Won builds the same number; the two must agree, as both record percentages under it.
    const int templateNumber =
        manager_->BuiltProgress().TemplateIndex(std::max<int>(manager_->levels.size(), 1)) + 1;
    // Read before this run is recorded, so the text compares with earlier runs. With 40 before, 63
    // is "your best"; with 0 before, it reads "best 63%".
    const int previous = LevelStars::BestPercent(templateNumber);
    LevelStars::RecordPercent(templateNumber, percent);
    if (lossProgress) {
        lossProgress->text =
            percent > previous && previous > 0
                ? fmt::format("{}% of the way: your best!", percent)
                : fmt::format("{}% of the way  ·  best {}%", percent, std::max(previous, percent));
    }
}

void RunFeedback::Won()
{
    ended_ = true;
    run_.won = true;
    const int count = std::max<int>(manager_->levels.size(), 1);
    const int templateNumber = manager_->BuiltProgress().TemplateIndex(count) + 1;
    const int stars = LevelStars::Earned(run_);
    // Taken before RecordStars, so the tally gets the totals from both sides of this win.
    const int before = LevelStars::Total(count);
    LevelStars::RecordStars(templateNumber, stars);
    LevelStars::RecordPercent(templateNumber, 100);
    if (tally) {
        tally->Count(stars, before, LevelStars::Total(count));
    }
    if (camera_) {
        camera_->FrameWinner();
    }
}
