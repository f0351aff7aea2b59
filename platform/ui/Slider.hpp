// Slider: a value between `minValue` and `maxValue` (whole numbers if asked), set by code or by pressing
// and dragging along its object's rectangle in `direction`. Every change of the value raises
// `onValueChanged` with the new value, unless set with SetValueWithoutNotify; setting the value it
// already has raises nothing. A value loaded from scene data is read within the range.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/scene/SceneEvent.hpp"
#include "platform/ui/EventHandlers.hpp"

#include <array>
#include <string_view>

namespace Engine {

class Slider : public Behaviour, public IPointerDownHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SceneEvent<float> onValueChanged;

    template <class V> void Reflect(V& v)
    {
        v("interactable", interactable);
        v("direction", direction);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("wholeNumbers", wholeNumbers);
        v("value", value_);
        v("onValueChanged", onValueChanged);
        TransientBases<IPointerDownHandler, IDragHandler>(v, *this);
    }

    float Value() const { return Constrain(value_); }
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
    /// The value as a fraction 0..1 of the range (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    void OnPointerDown(PointerEventData& eventData) override { Follow(eventData); }
    void OnDrag(PointerEventData& eventData) override { Follow(eventData); }

private:
    float Constrain(float value) const;
    void Follow(const PointerEventData& eventData);

    float value_ = 0;
};

constexpr std::array<std::string_view, 4> EnumNames(Slider::Direction)
{
    return {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
}

} // namespace Engine
