/// @namespace Engine::Overlap
/// Exact overlap tests between placed collider shapes: boxes by separating axes (the 15 axes of two
/// oriented boxes), spheres and capsules by distance, a capsule being the sphere swept along its segment.
/// Touching counts as overlapping. Distances are world units, "Sqr" results their squares.
#pragma once

#include "platform/math/Vector3.hpp"
#include "platform/physics/ColliderShape.hpp"

namespace Engine::Overlap {

/// True when the two solids share at least one point.
bool Test(const WorldShape& a, const WorldShape& b);

/// Squared distance from a point to a segment.
float PointSegmentSqrDistance(Vector3 point, Vector3 start, Vector3 end);
/// Squared distance between two segments.
float SegmentSegmentSqrDistance(Vector3 startA, Vector3 endA, Vector3 startB, Vector3 endB);
/// Squared distance from a point to an axis-aligned box centred at the origin.
float PointBoxSqrDistance(Vector3 point, Vector3 halfExtents);
/// Squared distance from a segment to an axis-aligned box centred at the origin (exact).
float SegmentBoxSqrDistance(Vector3 start, Vector3 end, Vector3 halfExtents);
/// Whether two boxes overlap.
bool BoxBox(const WorldShape& a, const WorldShape& b);

} // namespace Engine::Overlap
