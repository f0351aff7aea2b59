// ProgressBar: how far the runner has come along the curve, as a bar on the canvas: the `fill` image's
// rectangle spans its parent from the left edge to the runner's share of the curve (0 at the start, full
// at the end), updated every frame after the runner moved. The runner is the scene GameManager's.
#pragma once

#include "game/Player.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/RectTransform.hpp"

class ProgressBar : public Engine::Behaviour {
public:
    Engine::Ref<Engine::RectTransform> fill;

    template <class V> void Reflect(V& v)
    {
        v("fill", fill);
        v.Transient("player", player_);
    }

    /// The share shown now, 0..1.
    float Shown() const { return fill ? fill->anchorMax.x : 0; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    Engine::Ref<Player> player_;
};
