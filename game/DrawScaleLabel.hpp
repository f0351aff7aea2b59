// DrawScaleLabel: a line of the debug panel that says at what scale the host draws ("Drawing x1.70 of
// x3"), from DrawScale, whenever that changes.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Text.hpp"

class DrawScaleLabel : public Engine::Behaviour {
public:
    template <class V> void Reflect(V& v)
    {
        v.Transient("label", label_);
        v.Transient("shown", shown_);
        v.Transient("device", device_);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::Text> label_;
    float shown_ = -1;
    float device_ = -1;
};
