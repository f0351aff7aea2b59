/// @class Engine::Slider
/// Slider: a value between `minValue` and `maxValue` (whole numbers if asked), set by code or by pressing
/// and dragging along its object's rectangle in `direction`. Every change of the value raises
/// `onValueChanged` with the new value, unless set with SetValueWithoutNotify; setting the value it
/// already has raises nothing. A value loaded from scene data is read within the range.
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
    /// Which way the value grows.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    /// Whether pointers move the value.
    bool interactable = true;
    /// Which way the value grows.
    Direction direction = Direction::LeftToRight;
    /// Value at the start.
    float minValue = 0;
    /// Value at the end.
    float maxValue = 1;
    /// Rounds the value to integers.
    bool wholeNumbers = false;
    /// Raised with the new value whenever it changes.
    SceneEvent<float> onValueChanged;

    /// The fields the scene file sets.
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

    /// The value, within the range.
    float Value() const { return Constrain(value_); }
    /// Sets the value; onValueChanged is raised when it changes.
    void SetValue(float value);
    /// Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
    /// The value as a fraction 0..1 of the range (0 for an empty range).
    float NormalizedValue() const;
    /// Sets the value from a fraction of the range.
    void SetNormalizedValue(float fraction);

    /// Moves the value to the pointer.
    void OnPointerDown(PointerEventData& eventData) override { Follow(eventData); }
    /// Moves the value to the pointer.
    void OnDrag(PointerEventData& eventData) override { Follow(eventData); }

private:
    float Constrain(float value) const;
    void Follow(const PointerEventData& eventData);

    float value_ = 0;
};

/// The names a scene file gives the values.
constexpr std::array<std::string_view, 4> EnumNames(Slider::Direction)
{
    return {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
}

} // namespace Engine
