// RailTrack: lays the level's rails and their supports along the curve on its own object when the level
// is built (Awake), so a level file names its track instead of storing every piece. Two rails `gauge`
// apart (centre to centre) in segments of `segmentLength`, each a trigger box the legs slide on, left out
// where a TrackPlacement of the level asks for a `railGap`; a support every `supportSpacing` down to
// `groundHeight` (world y), under the centre line or, with `supportOffset`, one either side. The pieces
// go under two children, "Rails" and "Supports"; lengths are the curve's units.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/render/Material.hpp"

class RailTrack : public Engine::Component {
public:
    float gauge = 0.9f;
    float segmentLength = 3;
    /// A rail's width and height.
    Engine::Vector2 railSection{0.16f, 0.12f};
    float supportSpacing = 12;
    /// 0: one support under the centre line; more: a pair, this far either side of it.
    float supportOffset = 0;
    float supportWidth = 0.35f;
    float groundHeight = -12;
    Engine::Ref<Engine::Material> railMaterial;
    Engine::Ref<Engine::Material> supportMaterial;

    template <class V> void Reflect(V& v)
    {
        v("gauge", gauge);
        v("segmentLength", segmentLength);
        v("railSection", railSection);
        v("supportSpacing", supportSpacing);
        v("supportOffset", supportOffset);
        v("supportWidth", supportWidth);
        v("groundHeight", groundHeight);
        v("railMaterial", railMaterial);
        v("supportMaterial", supportMaterial);
    }

    /// Lays the pieces now. Nothing happens without a curve on the object, or when "Rails" is there
    /// already (a copy of a built level brings its own).
    void Build();

protected:
    void Awake() override;
};
