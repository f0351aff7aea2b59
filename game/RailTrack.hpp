// RailTrack: lays the level's rails and their supports along the curve on its own object when the level
// is built (Awake), so a level file names its track instead of storing every piece. Two rails `gauge`
// apart (centre to centre) in segments of `segmentLength`, each a trigger box the legs slide on, left out
// where a TrackPlacement of the level asks for a `railGap`; a support every `supportSpacing` down to
// `groundHeight` (world y), under the centre line or, with `supportOffset`, one either side with an arm
// to its rail, leaning out to `supportFoot`. Rails and columns are drawn with `railMesh` and `supportMesh`
// when given (scaled like the built-in box and cylinder they replace). The pieces go under two children,
// "Rails" and "Supports"; lengths are the curve's units.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

class RailTrack : public Engine::Component {
public:
    float gauge = 0.9f;
    float segmentLength = 3;
    /// A rail's width and height.
    Engine::Vector2 railSection{0.16f, 0.12f};
    float supportSpacing = 12;
    /// 0: one support under the centre line; more: a pair, this far either side of it.
    float supportOffset = 0;
    /// With a pair: how far either side of the centre line their feet stand on the ground; further out
    /// than `supportOffset` leans them outwards, a trestle that keeps the view under the track clear.
    float supportFoot = 0;
    float supportWidth = 0.35f;
    float groundHeight = -12;
    Engine::Ref<Engine::Material> railMaterial;
    Engine::Ref<Engine::Material> supportMaterial;
    Engine::Ref<Engine::Mesh> railMesh;
    Engine::Ref<Engine::Mesh> supportMesh;

    template <class V> void Reflect(V& v)
    {
        v("gauge", gauge);
        v("segmentLength", segmentLength);
        v("railSection", railSection);
        v("supportSpacing", supportSpacing);
        v("supportOffset", supportOffset);
        v("supportFoot", supportFoot);
        v("supportWidth", supportWidth);
        v("groundHeight", groundHeight);
        v("railMaterial", railMaterial);
        v("supportMaterial", supportMaterial);
        v("railMesh", railMesh);
        v("supportMesh", supportMesh);
    }

    /// Lays the pieces now. Nothing happens without a curve on the object, or when "Rails" is there
    /// already (a copy of a built level brings its own).
    void Build();

protected:
    void Awake() override;
};
