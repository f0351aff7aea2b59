/*
 * Turns pointer positions into values: Follow finds the fraction along the rectangle,
 * SetNormalizedValue maps it to the range, and SetValue stores it and notifies. Value also
 * constrains on reading, so the range fields can change without the stored number being rewritten.
 */
#include "platform/ui/Slider.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

SPLITRAIL_COMPONENT(Engine::Slider)

namespace Engine {

float Slider::Constrain(float value) const
{
    // std::clamp needs ordered bounds, and minValue may exceed maxValue.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    const float clamped = std::clamp(std::isnan(value) ? low : value, low, high);
    return wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::SetValue(float value)
{
    const float next = Constrain(value);
    if (next == Value()) {
        return;
    }
    // Stored before the listeners run, so they already read the new value.
    value_ = next;
    onValueChanged.Invoke(next);
}

float Slider::NormalizedValue() const
{
    const float range = maxValue - minValue;
    // A reversed range works too: from 10 to 0, value 4 gives -6 / -10 = 0.6.
    return range == 0 ? 0.0f : std::clamp((Value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction)
{
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::Follow(const PointerEventData& eventData)
{
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!interactable || !IsActiveAndEnabled() || rect == nullptr) {
        return;
    }
    const Rect area = rect->ScreenRect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float length = horizontal ? area.width : area.height;
    if (length <= 0) {
        return;
    }
    float fraction =
        horizontal ? (eventData.position.x - area.x) / length : (eventData.position.y - area.y) / length;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) {
        // A press a quarter of the way from the left gives 0.75 for RightToLeft.
        fraction = 1 - fraction;
    }
    SetNormalizedValue(fraction);
}

} // namespace Engine
