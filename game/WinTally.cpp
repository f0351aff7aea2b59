/*
 * Works out what to show from the time since Count: whole steps go to the stars first, then to the
 * total, and Update rewrites the labels only when a number changes.
 */
#include "game/WinTally.hpp"

#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/services/Sound.hpp"

#include <algorithm>

using namespace Engine;

SPLITRAIL_COMPONENT(WinTally)

void WinTally::Count(int stars, int totalBefore, int totalAfter)
{
    stars_ = std::clamp(stars, 0, 3);
    before_ = totalBefore;
    after_ = std::max(totalAfter, totalBefore);
    shownStars_ = 0;
    shownTotal_ = before_;
    age_ = 0;
    counting_ = true;
    Refresh();
}

void WinTally::Update()
{
    if (!counting_) {
        return;
    }
    age_ += Time::UnscaledDeltaTime();
    // With 2 stars, a total going from 5 to 7 and 0.3 s a step: 1 star at 0.3 s, 2 at 0.6 s, total
    // 6 at 0.9 s, and 7 at 1.2 s, where counting stops.
    const int steps = static_cast<int>(age_ / std::max(stepSeconds, 0.01f));
    const int stars = std::min(steps, stars_);
    const int total = std::min(before_ + std::max(steps - stars_, 0), after_);
    // A long frame may bring in several stars; they share one tick, at the last one's pitch.
    if (stars != shownStars_) {
        // One rising tick a star.
        Sound::Play("GatePassed", 1.0f + 0.25f * static_cast<float>(stars));
    }
    if (stars != shownStars_ || total != shownTotal_) {
        shownStars_ = stars;
        shownTotal_ = total;
        Refresh();
    }
    counting_ = shownStars_ < stars_ || shownTotal_ < after_;
}

void WinTally::Refresh()
{
    if (starsLabel) {
        std::string text = "<color=#FFD23F>";
        for (int i = 0; i < 3; ++i) {
            // With three stars lit the grey span never opens, and the last closing tag ends the
            // gold one.
            if (i == shownStars_) {
                text += "</color><color=#8A8A8A>";
            }
            text += i < shownStars_ ? "\u2605" : "\u2606";
        }
        text += "</color>";
        starsLabel->text = text;
    }
    if (totalLabel) {
        totalLabel->text = "\u2605 " + std::to_string(shownTotal_);
    }
}
