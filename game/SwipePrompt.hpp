// SwipePrompt: the reminder to swipe that comes back when a gate throws the runner back: Show() brings its
// object's label up, gently pulsing, for `seconds` of game clock; Hide() takes it down at once (the next
// gate passed, the end of the level). The label is hidden until the first Show, and with it the box
// behind it (an Image on the same object) where it has one.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Color.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

#include <optional>

class SwipePrompt : public Engine::Behaviour {
public:
    float seconds = 2.5f;
    /// Pulses a second; 0 keeps the label steady.
    float pulseRate = 1.5f;

    template <class V> void Reflect(V& v)
    {
        v("seconds", seconds);
        v("pulseRate", pulseRate);
        v.Method("Show", &SwipePrompt::Show);
        v.Method("Hide", &SwipePrompt::Hide);
        v.Transient("label", label_);
        v.Transient("box", box_);
        v.Transient("color", color_);
        v.Transient("shownAt", shownAt_);
    }

    void Show();
    void Hide();
    bool Showing() const { return shownAt_.has_value(); }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::Text> label_;
    Engine::Ref<Engine::Image> box_;
    Engine::Color color_;
    std::optional<float> shownAt_;
};
