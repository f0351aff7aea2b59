/// @class FPSCounter
/// FPSCounter: shows the smoothed frame time and frame rate in a rich-text label, red below 25 frames per
/// second, orange below 35, green from 35, and can show a level name in a second label. It measures the
/// unscaled frame time, so the debug panel's time scale does not distort it; the average closes a tenth
/// of the gap each frame, from 0. Numbers are written culture-free; the label changes only when its text
/// does, and the text is built in a buffer kept between frames.
#pragma once

#include "kelvane/attributes/CustomHeaderAttribute.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Color.hpp"
#include "platform/ui/Text.hpp"

#include <string>

class FPSCounter : public Engine::Behaviour {
public:
    ///@{
    /// The counter's colours: red below 25 frames per second, orange from 25, green from 35.
    static constexpr Engine::Color RedColor{1, 0.2f, 0.2f, 1};
    static constexpr Engine::Color OrangeColor{1, 0.63f, 0.18f, 1};
    static constexpr Engine::Color GreenColor{0.23f, 1, 0.2f, 1};
    ///@}

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("fpsText", fpsText);
        v("levelNameText", levelNameText);
        v.Transient("deltaTime", deltaTime);
        v.Transient("shown", shown);
        v.Method("UpdateLevelText", &FPSCounter::UpdateLevelText);
    }

    /// The headers the editor shows above groups of fields.
    template <class V> static void Markers(V&& mark)
    {
        mark("fpsText", Kelvane::CustomHeaderAttribute("UI Elements", true));
    }

    /// Shows levelName in the level label; nothing without that label.
    void UpdateLevelText(const std::string& levelName);

protected:
    /// Smooths the frame time and refreshes the label and its colour.
    void Update() override;

private:
    void UpdateVisuals();

    float deltaTime = 0;
    Engine::Ref<Engine::Text> fpsText;
    Engine::Ref<Engine::Text> levelNameText;
    std::string shown;
};
