/*
 * Turns the runner's state into sound once a frame. Update works out a volume to aim for, eases
 * the slide loop toward it and sends it on after a noticeable change. Drag events add up between
 * updates, and Update spends the sum on at most one whoosh. The easing runs on unscaled time, so
 * the loop still fades out in a paused game.
 */
#include "game/GameAudio.hpp"

#include "kelvane/scene/InputPanel.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/services/Sound.hpp"

#include <algorithm>
#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(GameAudio)

namespace {

// The slide loop's volume follows its aim by this share a 60th of a second.
constexpr float SlideFollow = 0.25f;

} // namespace

void GameAudio::Start()
{
    manager_ = Runtime::Current().ActiveScene().FindFirstObjectByType<GameManager>();
    Sound::SetLoop("Music", SoundChannel::Music, musicVolume);
    Kelvane::InputPanel::Instance().OnDragDelta.AddListener({this, &GameAudio::OnDrag});
}

void GameAudio::OnDrag(Vector2 delta)
{
    dragThisFrame_ += std::abs(delta.x);
}

void GameAudio::Update()
{
    const Player* player = manager_ ? manager_->player.Get() : nullptr;
    const bool running = player && player->RoutineCount("MoveRoutine") > 0 && Time::TimeScale() > 0;
    bool sliding = false;
    if (running) {
        for (const Player::LegsData& leg : player->legsData) {
            sliding = sliding || !leg.touchingRails.empty();
        }
    }
    const float speed =
        running ? Mathf::Clamp01(player->CurrentSpeed() / std::max(player->moveSpeed, 0.001f)) : 0;
    // A slow slide stays audible: at half speed the default volume gives 0.5 * (0.4 + 0.3) = 0.35.
    const float aim = sliding ? slideVolume * (0.4f + 0.6f * speed) : 0.0f;
    // Keeps the easing independent of frame rate: a 1/60 s frame covers 0.25 of the gap, a 1/30 s
    // frame 1 - 0.75 * 0.75 = 0.4375.
    const float share = 1 - std::pow(1 - SlideFollow, Time::UnscaledDeltaTime() * 60);
    slide_ += (aim - slide_) * share;
    // Easing alone only approaches the aim; the snap lets the volume reach exactly 0, which the
    // test below relies on to send silence.
    if (std::abs(aim - slide_) < 0.005f) {
        slide_ = aim;
    }
    // The backend hears of a change only: a steady volume costs nothing a frame.
    if (std::abs(slide_ - sentSlide_) > 0.004f || (slide_ == 0 && sentSlide_ != 0)) {
        Sound::SetLoop("RailSlide", SoundChannel::Effects, slide_);
        sentSlide_ = slide_;
    }

    sinceWhoosh_ += Time::UnscaledDeltaTime();
    if (running && dragThisFrame_ >= whooshDrag && sinceWhoosh_ >= whooshGap) {
        sinceWhoosh_ = 0;
        ++whooshes_;
        Sound::Play("Whoosh", 0.9f + 0.3f * Mathf::Clamp01(dragThisFrame_ / (whooshDrag * 4)));
    }
    // Cleared even when no whoosh played, so slow drags never add up to one over several frames.
    dragThisFrame_ = 0;
}
