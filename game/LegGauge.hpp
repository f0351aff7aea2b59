// LegGauge: where the legs are, as a thin bar on the canvas. The bar spans the leg position from -offset
// (its left end) to +offset (its right end), the scale the drag moves along; a mark sits at its middle,
// and each pose's band shows what a gate of that pose accepts (its demand ± the runner's tolerance). The
// marker follows the runner's `currentDelta` every frame, tinted with the pose it would pass now. It reads
// the runner and never changes it. The runner is the scene GameManager's.
#pragma once

#include "game/Player.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Color.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

class LegGauge : public Engine::Behaviour {
public:
    /// The marker: its anchors' x is set to the legs' share of the bar, its image tinted with the pose.
    Engine::Ref<Engine::RectTransform> marker;
    /// The mark at the middle of the bar: the neutral pose.
    Engine::Ref<Engine::RectTransform> centre;
    /// The bands the closed (left), neutral and spread (right) gates accept, spanned by their anchors.
    Engine::Ref<Engine::RectTransform> closedBand;
    Engine::Ref<Engine::RectTransform> neutralBand;
    Engine::Ref<Engine::RectTransform> spreadBand;
    /// The marker's tint in each pose's band (the gate figures' colours), and between the bands.
    Engine::Color closedColor{0.30f, 0.66f, 1.0f, 1.0f};
    Engine::Color neutralColor{1.0f, 0.88f, 0.2f, 1.0f};
    Engine::Color spreadColor{1.0f, 0.38f, 0.08f, 1.0f};
    Engine::Color betweenColor{1.0f, 1.0f, 1.0f, 1.0f};

    template <class V> void Reflect(V& v)
    {
        v("marker", marker);
        v("centre", centre);
        v("closedBand", closedBand);
        v("neutralBand", neutralBand);
        v("spreadBand", spreadBand);
        v("closedColor", closedColor);
        v("neutralColor", neutralColor);
        v("spreadColor", spreadColor);
        v("betweenColor", betweenColor);
        v.Transient("player", player_);
        v.Transient("markerImage", markerImage_);
    }

    /// Where a leg position sits along the bar: 0 the left end (-offset), 1 the right end (+offset).
    float Share(float legPosition) const;
    /// The marker's share of the bar now.
    float Shown() const { return marker ? marker->anchorMin.x : 0.5f; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void PlaceBand(Engine::RectTransform* band, float demand) const;

    Engine::Ref<Player> player_;
    Engine::Ref<Engine::Image> markerImage_;
};
