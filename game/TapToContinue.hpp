// TapToContinue: after the end of a level the whole screen leaves it: a tap (a press and a release) on
// this end panel, or on anything on it without a tap handler of its own, raises `OnContinue` (the scene
// wires it to GameManager.RetryLevel). Taps in the first `armSeconds` (unscaled) after the panel shows
// are ignored, so a tap meant for steering in the last moment does not skip the end.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/scene/SceneEvent.hpp"
#include "platform/ui/EventHandlers.hpp"

class TapToContinue : public Engine::Behaviour, public Engine::IPointerClickHandler {
public:
    float armSeconds = 0.5f;
    Engine::SceneEvent<> OnContinue;

    template <class V> void Reflect(V& v)
    {
        v("armSeconds", armSeconds);
        v("OnContinue", OnContinue);
        Engine::TransientBases<Engine::IPointerClickHandler>(v, *this);
        v.Transient("shownAt", shownAt_);
    }

    void OnPointerClick(Engine::PointerEventData& eventData) override;
    /// Whether a tap now continues.
    bool Armed() const;

protected:
    void OnEnable() override;

private:
    float shownAt_ = 0;
};
