/*
 * Runs a short text's pop, rise and fade from one clock, age_. Show sets the words, resets the
 * clock and activates the object; Update derives size, alpha and height from the clock until it
 * reaches seconds, then deactivates the object.
 */
#include "game/PopupText.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Time.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/ui/RectTransform.hpp"

#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(PopupText)

void PopupText::Awake()
{
    label_ = gameObject().GetComponent<Text>();
    if (label_) {
        baseSize_ = label_->fontSize;
        label_->text.reserve(32);
    }
    if (const auto* rect = gameObject().GetComponent<RectTransform>()) {
        home_ = rect->anchoredPosition;
    }
    gameObject().SetActive(false);
}

void PopupText::Show(std::string_view text, Color color)
{
    if (!label_) {
        return;
    }
    label_->text.assign(text);
    color_ = color;
    age_ = 0;
    gameObject().SetActive(true);
    // Poses the text at age 0 now, so the previous showing's faded pose does not linger.
    Update();
}

void PopupText::Update()
{
    if (!label_) {
        return;
    }
    // Returning here also keeps a zero seconds out of the division below.
    if (age_ >= seconds) {
        gameObject().SetActive(false);
        return;
    }
    const float t = age_ / seconds;
    // In a fifth of its time it pops from 1.5 times its size to its size; the last half it fades.
    const float pop = Mathf::Clamp01(t / 0.2f);
    // Eased out: halfway through the pop the factor is already 1.5 - 0.5 * 0.75 = 1.125.
    label_->fontSize = baseSize_ * (1.5f - 0.5f * (1 - (1 - pop) * (1 - pop)));
    const float fade = Mathf::Clamp01((t - 0.5f) / 0.5f);
    label_->color = Color(color_.r, color_.g, color_.b, color_.a * (1 - fade));
    if (auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->anchoredPosition = home_ + Vector2(0, rise * fade);
    }
    age_ += Time::DeltaTime();
}
