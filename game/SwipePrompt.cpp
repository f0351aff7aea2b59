/*
 * Shows a label, and a box where there is one, for a limited time. shownAt_ is the whole state:
 * Show stamps it with the game time, Update pulses the label by the time since then and calls Hide
 * when it runs out, and Hide empties it.
 */
#include "game/SwipePrompt.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cmath>
#include <numbers>

using namespace Engine;

SPLITRAIL_COMPONENT(SwipePrompt)

void SwipePrompt::Awake()
{
    label_ = GetComponent<Text>();
    box_ = GetComponent<Image>();
    if (box_) {
        box_->SetEnabled(false);
    }
    if (label_) {
        color_ = label_->color;
        label_->SetEnabled(false);
    }
}

void SwipePrompt::Show()
{
    shownAt_ = Time::GameTime();
    if (box_) {
        box_->SetEnabled(true);
    }
    if (label_) {
        // A pulse may have left the alpha lowered, so the colour kept by Awake is put back.
        label_->color = color_;
        label_->SetEnabled(true);
    }
}

void SwipePrompt::Hide()
{
    shownAt_.reset();
    if (box_) {
        box_->SetEnabled(false);
    }
    if (label_) {
        label_->SetEnabled(false);
    }
}

void SwipePrompt::Update()
{
    if (!shownAt_) {
        return;
    }
    const float shown = Time::GameTime() - *shownAt_;
    if (shown >= seconds) {
        Hide();
        return;
    }
    // At 1.5 pulses a second the alpha is at 60 % after 1/3 s and full again after 2/3 s.
    if (label_ && pulseRate > 0) {
        // Between 60 % and full strength, starting full.
        const float wave = 0.5f + 0.5f * std::cos(2 * std::numbers::pi_v<float> * pulseRate * shown);
        label_->color.a = color_.a * (0.6f + 0.4f * wave);
    }
}
