/*
 * Turns a distance along the curve into a world position and rotation when the object wakes. Place
 * finds the curve, resolves the distance, clamps it and samples there; the offsets follow the
 * sample's own right and up axes.
 */
#include "game/TrackPlacement.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>

using namespace Engine;

SPLITRAIL_COMPONENT(TrackPlacement)

Spline* TrackPlacement::Curve() const
{
    if (spline) {
        return spline.Get();
    }
    return transform().Root().gameObject().GetComponentInChildren<Spline>(true);
}

float TrackPlacement::DistanceOn(const Spline& curve) const
{
    // On a curve 100 long, -5 gives 95; -120 gives -20, which Place then clamps to 0.
    return distance < 0 ? curve.Length() + distance : distance;
}

bool TrackPlacement::Place()
{
    const Spline* curve = Curve();
    if (curve == nullptr || curve->nodes.empty()) {
        return false;
    }
    const SplineSample sample = curve->Sample(std::clamp(DistanceOn(*curve), 0.0f, curve->Length()));
    transform().SetPosition(sample.location + sample.rotation * Vector3::Right() * side +
                            sample.rotation * Vector3::Up() * height);
    transform().SetRotation(sample.rotation);
    return true;
}

void TrackPlacement::Awake()
{
    Place();
}
