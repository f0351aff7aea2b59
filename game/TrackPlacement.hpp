// TrackPlacement: puts its object on the level's curve when the level is built (Awake), so a level file
// places a piece by where it lies along the track instead of by coordinates: `distance` from the start
// of the curve (a negative one counts back from the end), `side` to the right of the centre line and
// `height` along the curve's up, turned the way the curve runs there. Units are the curve's. A distance
// past either end is held at that end (`splitrail validate` reports it). `railGap` asks the level's
// RailTrack to leave that length of track around the piece without rails.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/spline/Spline.hpp"

class TrackPlacement : public Engine::Component {
public:
    float distance = 0;
    float side = 0;
    float height = 0;
    float railGap = 0;
    /// The curve to place on; empty: the first curve in the tree of this object's root (the level).
    Engine::Ref<Engine::Spline> spline;

    template <class V> void Reflect(V& v)
    {
        v("distance", distance);
        v("side", side);
        v("height", height);
        v("railGap", railGap);
        v("spline", spline);
    }

    /// The curve it places on; nullptr when there is none.
    Engine::Spline* Curve() const;
    /// The distance from the start of `curve` that `distance` names, not held to the curve.
    float DistanceOn(const Engine::Spline& curve) const;
    /// Puts the object in place now; false, leaving it where it is, without a curve or one without nodes.
    bool Place();

protected:
    void Awake() override;
};
