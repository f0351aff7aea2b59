// PopupText: a short word over the game ("Nice!", "Perfect!") that pops in larger than its size, settles,
// rises and fades, then hides itself; all in game time. Its Text keeps the base size and the colour it is
// shown with; showing it again restarts the pop.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/ui/Text.hpp"

#include <string_view>

class PopupText : public Engine::Behaviour {
public:
    /// Seconds from the pop to gone.
    float seconds = 0.8f;
    /// Canvas units it rises while it fades.
    float rise = 90;

    template <class V> void Reflect(V& v)
    {
        v("seconds", seconds);
        v("rise", rise);
        v.Transient("label", label_);
        v.Transient("age", age_);
        v.Transient("color", color_);
        v.Transient("home", home_);
        v.Transient("baseSize", baseSize_);
    }

    void Show(std::string_view text, Engine::Color color);
    bool Showing() const { return age_ < seconds; }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::Text> label_;
    Engine::Color color_;
    Engine::Vector2 home_;
    float baseSize_ = 0;
    float age_ = 1e9f;
};
