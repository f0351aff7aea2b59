/*
 * Checks the overlap tests between boxes, balls and capsules, and the distance functions usable
 * beneath them. Small builders place a local shape into the world, and a table of pairs then
 * probes each side of contact by a few hundredths. Random trials check the segment distances
 * against dense sampling, and the box-box test against distances from the edges of one box to the
 * other, so those distance checks support the box-box check. The last test covers how scale and
 * rotation change the placed shape.
 */
#include "platform/physics/Overlap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace Engine;

namespace {

// The size is the full edge length, so a unit cube reaches 0.5 from its centre; euler is in
// degrees and turns the box about that centre.
WorldShape Box(Vector3 center, Vector3 size, Vector3 euler = {})
{
    ColliderShape shape;
    shape.kind = ShapeKind::Box;
    shape.size = size;
    const Quaternion rotation = Quaternion::Euler(euler);
    return WorldShape::Place(shape, Matrix4x4::TRS(center, rotation, Vector3::One()), rotation,
                             Vector3::One());
}

WorldShape Ball(Vector3 center, float radius)
{
    ColliderShape shape;
    shape.kind = ShapeKind::Sphere;
    shape.radius = radius;
    return WorldShape::Place(shape, Matrix4x4::TRS(center, Quaternion::Identity(), Vector3::One()),
                             Quaternion::Identity(), Vector3::One());
}

// The height includes both round caps, so the inner segment is height - 2 * radius long; direction
// picks the local axis, 0 for X, 1 for Y and 2 for Z.
WorldShape Capsule(Vector3 center, float radius, float height, int direction, Vector3 euler = {})
{
    ColliderShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    const Quaternion rotation = Quaternion::Euler(euler);
    return WorldShape::Place(shape, Matrix4x4::TRS(center, rotation, Vector3::One()), rotation,
                             Vector3::One());
}

// A pair of placed shapes with the expected answer; the name is printed when a check fails, to
// identify the row.
struct PairCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    bool touching;
};

} // namespace

TEST(Overlap, DecidesEachPairOfShapesOnBothSidesOfContact)
{
    // Most rows come in twos that straddle contact. The turned cube reaches 0.5 + 0.7071 = 1.2071,
    // so 1.2 touches and 1.22 misses; the ridges meet at 2 * 0.7071 = 1.4142, between 1.40 and
    // 1.43. The ball at 1.0 is 0.2929 from the turned box, inside its radius of 0.3, and at 1.02
    // it is 0.3129 away. The thin capsule near the box edge is 0.0707 away, then 0.113, against a
    // radius of 0.1. Rows with one shape wholly inside another count as touching, though their
    // surfaces never meet.
    const PairCase cases[] = {
        {"balls apart", Ball({0, 0, 0}, 0.5f), Ball({1.05f, 0, 0}, 0.5f), false},
        {"balls overlapping", Ball({0, 0, 0}, 0.5f), Ball({0.95f, 0, 0}, 0.5f), true},
        {"ball inside ball", Ball({0, 0, 0}, 2), Ball({0.1f, 0, 0}, 0.1f), true},
        // A cube turned 45 degrees about Y reaches 0.7071 along X instead of 0.5.
        {"cube turned reaches", Box({0, 0, 0}, {1, 1, 1}), Box({1.2f, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
        {"cube turned misses", Box({0, 0, 0}, {1, 1, 1}), Box({1.22f, 0, 0}, {1, 1, 1}, {0, 45, 0}), false},
        {"cubes square apart", Box({0, 0, 0}, {1, 1, 1}), Box({1.05f, 0, 0}, {1, 1, 1}), false},
        {"cube inside box", Box({0, 0, 0}, {10, 10, 10}), Box({1, 2, 3}, {1, 1, 1}, {10, 20, 30}), true},
        // Two ridges crossing at right angles: only the edge-by-edge axis (world Y) separates them.
        {"ridges touch", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({0, 1.40f, 0}, {1, 1, 1}, {45, 0, 0}),
         true},
        {"ridges apart", Box({0, 0, 0}, {1, 1, 1}, {0, 0, 45}), Box({0, 1.43f, 0}, {1, 1, 1}, {45, 0, 0}),
         false},
        // Corner of a unit cube at (0.5, 0.5, 0): a ball 0.283 from it, then 0.311.
        {"ball at corner", Box({0, 0, 0}, {1, 1, 1}), Ball({0.7f, 0.7f, 0}, 0.3f), true},
        {"ball past corner", Box({0, 0, 0}, {1, 1, 1}), Ball({0.72f, 0.72f, 0}, 0.3f), false},
        {"ball inside box", Box({0, 0, 0}, {4, 4, 4}), Ball({0.5f, 0, 0}, 0.1f), true},
        {"ball at turned face", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}), Ball({1.0f, 0, 0}, 0.3f), true},
        {"ball off turned face", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}), Ball({1.02f, 0, 0}, 0.3f), false},
        // Capsules along X (y = 0) and Z (at height h): closest points 0 and h apart, radii add to 1.
        {"crossed capsules", Capsule({0, 0, 0}, 0.5f, 4, 0), Capsule({0, 0.9f, 0}, 0.5f, 4, 2), true},
        {"crossed capsules apart", Capsule({0, 0, 0}, 0.5f, 4, 0), Capsule({0, 1.1f, 0}, 0.5f, 4, 2), false},
        {"capsule tips", Capsule({0, 0, 0}, 0.5f, 2, 1), Capsule({0, 1.95f, 0}, 0.5f, 2, 1), true},
        {"capsule tips apart", Capsule({0, 0, 0}, 0.5f, 2, 1), Capsule({0, 2.05f, 0}, 0.5f, 2, 1), false},
        // A Y capsule of height 4 has its segment from y = -1.5 to 1.5.
        {"ball at capsule cap", Capsule({0, 0, 0}, 0.5f, 4, 1), Ball({0, 2.4f, 0}, 0.5f), true},
        {"ball past capsule cap", Capsule({0, 0, 0}, 0.5f, 4, 1), Ball({0, 2.6f, 0}, 0.5f), false},
        {"ball at capsule side", Capsule({0, 0, 0}, 0.5f, 4, 1), Ball({0.95f, 1.2f, 0}, 0.5f), true},
        {"ball beside turned capsule", Capsule({0, 0, 0}, 0.5f, 4, 1, {0, 0, 90}), Ball({0, 0.95f, 0}, 0.5f),
         true},
        {"ball above turned capsule", Capsule({0, 0, 0}, 0.5f, 4, 1, {0, 0, 90}), Ball({0, 1.05f, 0}, 0.5f),
         false},
        {"capsule through box", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 0, 0}, 0.1f, 10, 0), true},
        {"capsule over box", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 0.65f, 0}, 0.1f, 10, 0), false},
        {"capsule at box edge", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 0.55f, 0.55f}, 0.1f, 10, 0), true},
        {"capsule past box edge", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 0.58f, 0.58f}, 0.1f, 10, 0), false},
        {"capsule cap on box", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 1.45f, 0}, 0.5f, 2, 1), true},
        {"capsule cap off box", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 1.55f, 0}, 0.5f, 2, 1), false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(Overlap::Test(c.a, c.b), c.touching) << c.name;
        // The answer must not depend on argument order, which matters most for mixed pairs such as
        // a ball and a box.
        EXPECT_EQ(Overlap::Test(c.b, c.a), c.touching) << c.name << " (swapped)";
    }
}

TEST(Overlap, SegmentBoxDistanceMatchesDenseSampling)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3, 3);
    std::uniform_real_distribution<float> extent(0.1f, 2);
    for (int trial = 0; trial < 500; ++trial) {
        // The box is centred on the origin and aligned with the axes, so its half extents describe
        // it fully.
        const Vector3 half{extent(random), extent(random), extent(random)};
        const Vector3 start{coordinate(random), coordinate(random), coordinate(random)};
        const Vector3 end{coordinate(random), coordinate(random), coordinate(random)};
        // This is the sample at i = 0, so the loop starts at 1.
        float sampled = Overlap::PointBoxSqrDistance(start, half);
        for (int i = 1; i <= 4000; ++i) {
            const Vector3 p = Vector3::LerpUnclamped(start, end, static_cast<float>(i) / 4000.0f);
            sampled = std::min(sampled, Overlap::PointBoxSqrDistance(p, half));
        }
        const float exact = Overlap::SegmentBoxSqrDistance(start, end, half);
        // Samples lie on the segment, so their minimum can never be below the true one; the 1e-4
        // only absorbs rounding.
        EXPECT_LE(exact, sampled + 1e-4f) << "trial " << trial;
        // Distance changes no faster than the point moves. A segment is at most about 10.4 long,
        // so 4000 steps put a sample within 0.0013 of the closest point, well inside 0.01. That
        // bound holds for distances, not for their squares, hence the roots.
        EXPECT_GE(std::sqrt(exact), std::sqrt(sampled) - 0.01f) << "trial " << trial;
    }
}

TEST(Overlap, SegmentSegmentDistanceMatchesDenseSampling)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-2, 2);
    for (int trial = 0; trial < 300; ++trial) {
        const Vector3 a0{coordinate(random), coordinate(random), coordinate(random)};
        // Every tenth trial shrinks the first segment to a point. Those trials also take the
        // parallel branch below, where b1 becomes b0, so both segments have zero length.
        const Vector3 a1 =
            trial % 10 == 0 ? a0 : Vector3{coordinate(random), coordinate(random), coordinate(random)};
        const Vector3 b0{coordinate(random), coordinate(random), coordinate(random)};
        // Every fifth pair is parallel, the case a naive solver divides by zero on.
        const Vector3 b1 = trial % 5 == 0
                               ? b0 + (a1 - a0) * 0.7f
                               : Vector3{coordinate(random), coordinate(random), coordinate(random)};
        float sampled = 1e30f;
        for (int i = 0; i <= 300; ++i) {
            // Only the first segment is sampled; the distance from each sample to the second is
            // computed directly, which keeps the work at 301 points per trial.
            const Vector3 p = Vector3::LerpUnclamped(a0, a1, static_cast<float>(i) / 300.0f);
            sampled = std::min(sampled, Overlap::PointSegmentSqrDistance(p, b0, b1));
        }
        const float exact = Overlap::SegmentSegmentSqrDistance(a0, a1, b0, b1);
        EXPECT_LE(exact, sampled + 1e-4f) << "trial " << trial;
        // The segments are at most about 6.9 long, so 300 steps leave a sample within 0.0116 of
        // the closest point; the coarser sampling needs the wider tolerance of 0.02.
        EXPECT_GE(std::sqrt(exact), std::sqrt(sampled) - 0.02f) << "trial " << trial;
    }
}

TEST(Overlap, BoxBoxAgreesWithEdgeDistancesOnRandomBoxes)
{
    // Two boxes share a point exactly when an edge of one reaches the other (a box inside another has
    // its edges inside it too), so edge distances give an independent answer.
    auto edgeReach = [](const WorldShape& from, const WorldShape& to) {
        // Takes a world point into the frame of the target box by projecting it on the box's axes,
        // since the distance function expects a box at the origin aligned with the axes.
        auto local = [&](Vector3 p) {
            const Vector3 d = p - to.center;
            return Vector3{Vector3::Dot(d, to.axes[0]), Vector3::Dot(d, to.axes[1]),
                           Vector3::Dot(d, to.axes[2])};
        };
        float best = 1e30f;
        for (int axis = 0; axis < 3; ++axis) {
            // The two other axes, wrapping round: for axis 1 they are 2 and 0. Their four sign
            // pairs give the four edges parallel to axis, twelve over the outer loop.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            for (const float su : {-1.0f, 1.0f}) {
                for (const float sv : {-1.0f, 1.0f}) {
                    // The middle of the edge; going half the box's length along the axis both ways
                    // gives its two ends.
                    const Vector3 mid = from.center + from.axes[u] * (su * from.halfExtents[u]) +
                                        from.axes[v] * (sv * from.halfExtents[v]);
                    const Vector3 along = from.axes[axis] * from.halfExtents[axis];
                    best = std::min(best, Overlap::SegmentBoxSqrDistance(local(mid - along),
                                                                         local(mid + along), to.halfExtents));
                }
            }
        }
        return best;
    };
    std::mt19937 random(3);
    std::uniform_real_distribution<float> position(-1.5f, 1.5f);
    std::uniform_real_distribution<float> edge(0.2f, 1.5f);
    std::uniform_real_distribution<float> angle(0, 360);
    int touching = 0;
    int compared = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const WorldShape a = Box({0, 0, 0}, {edge(random), edge(random), edge(random)},
                                 {angle(random), angle(random), angle(random)});
        const WorldShape b =
            Box({position(random), position(random), position(random)},
                {edge(random), edge(random), edge(random)}, {angle(random), angle(random), angle(random)});
        // Both directions are needed: when one box lies inside the other, the inner edges reach
        // the outer box, but the outer edges may stay clear of the inner one.
        const float reach = std::min(edgeReach(a, b), edgeReach(b, a));
        // So close to contact, rounding could tip either method to the other answer, so such pairs
        // are left out. The value is squared, so 1e-4 means a gap of up to 0.01.
        if (reach > 0 && reach < 1e-4f) {
            continue;
        }
        ++compared;
        const bool expected = reach == 0;
        touching += expected ? 1 : 0;
        EXPECT_EQ(Overlap::BoxBox(a, b), expected) << "trial " << trial;
    }
    // Guards the test itself: if nearly all random pairs touched, or nearly none did, agreement
    // would say little about the rarer answer.
    EXPECT_GT(touching, compared / 10);
    EXPECT_LT(touching, compared * 9 / 10);
}

TEST(Overlap, ScaleAndRotationPlaceTheShapes)
{
    ColliderShape box;
    box.kind = ShapeKind::Box;
    box.center = {1, 0, 0};
    box.size = {1, 2, 3};
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    // The Z scale is negative to show that half extents take its magnitude: 3 * |-1| / 2 = 1.5.
    const Vector3 scale{2, 1, -1};
    const WorldShape placed = WorldShape::Place(box, Matrix4x4::TRS({10, 0, 0}, turn, scale), turn, scale);
    // Local centre (1, 0, 0) scaled to (2, 0, 0), turned to (0, 0, -2), moved to (10, 0, -2).
    EXPECT_NEAR(placed.center.x, 10, 1e-5f);
    EXPECT_NEAR(placed.center.z, -2, 1e-5f);
    EXPECT_NEAR(placed.halfExtents.x, 1.0f, 1e-6f);
    EXPECT_NEAR(placed.halfExtents.y, 1.0f, 1e-6f);
    EXPECT_NEAR(placed.halfExtents.z, 1.5f, 1e-6f);
    // The local X axis (half length 1) now runs along world Z, the local Z axis (1.5) along world X.
    EXPECT_NEAR(placed.bounds.max.x - placed.bounds.min.x, 3.0f, 1e-5f);
    EXPECT_NEAR(placed.bounds.max.z - placed.bounds.min.z, 2.0f, 1e-5f);

    ColliderShape capsule;
    capsule.kind = ShapeKind::Capsule;
    capsule.radius = 0.5f;
    // Unscaled, the height is just the two caps, 2 * 0.5, so the inner segment has no length; the
    // uneven scale below gives it one.
    capsule.height = 1.0f;
    capsule.direction = 2;
    const Vector3 stretch{3, 1, 4};
    const WorldShape stretched = WorldShape::Place(
        capsule, Matrix4x4::TRS({}, Quaternion::Identity(), stretch), Quaternion::Identity(), stretch);
    // Radius takes the larger cross scale (3): 1.5; the height scales by 4 to 4, leaving 4 - 2 * 1.5.
    EXPECT_NEAR(stretched.radius, 1.5f, 1e-6f);
    EXPECT_NEAR((stretched.segmentEnd - stretched.segmentStart).Magnitude(), 1.0f, 1e-5f);
    // The whole length of 1 lies in z, so the segment runs along Z, with its end on the positive
    // side.
    EXPECT_NEAR(stretched.segmentEnd.z - stretched.segmentStart.z, 1.0f, 1e-5f);
}
