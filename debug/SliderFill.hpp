/// @class SliderFill
/// SliderFill: makes its object's rectangle the filled part of a slider: from the left edge of its parent's
/// rectangle to the slider's value (its right anchor follows the normalised value after every frame).
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Slider.hpp"

class SliderFill : public Engine::Behaviour {
public:
    /// The slider whose fill follows its value.
    Engine::Ref<Engine::Slider> slider;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v) { v("slider", slider); }

protected:
    void Start() override { Follow(); }
    /// Follows the slider after the frame's updates.
    void LateUpdate() override { Follow(); }

private:
    void Follow();
};
