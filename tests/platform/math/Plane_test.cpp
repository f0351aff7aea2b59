/*
 * Checks planes stored as a unit normal and a distance, where the signed distance of a point is
 * dot(normal, point) + distance. Covers the ways to construct one, ray hits, sides, closest points
 * and flipping.
 */
#include "platform/math/Plane.hpp"

#include "MathExpect.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Engine;

namespace {

// enter is checked on misses too, so it also holds what Raycast reports then.
struct CastCase {
    const char* name;
    Ray ray;
    bool hit;
    float enter;
};

} // namespace

TEST(Plane, RaycastReportsHitsInFrontOnly)
{
    Plane ground(Vector3::Up(), Vector3::Zero());
    // The oblique ray travels 5 * sqrt(2), not 5, because enter is measured along a direction of
    // length 1. A start on the plane gives 0 and counts as a miss.
    const std::vector<CastCase> cases = {
        {"straight down", Ray({0, 5, 0}, Vector3::Down()), true, 5.0f},
        {"oblique", Ray({0, 5, 0}, {1, -1, 0}), true, 5.0f * std::sqrt(2.0f)},
        {"from below", Ray({3, -2, 1}, Vector3::Up()), true, 2.0f},
        {"parallel", Ray({0, 5, 0}, Vector3::Right()), false, 0.0f},
        {"parallel on the plane", Ray({0, 0, 0}, Vector3::Forward()), false, 0.0f},
        {"behind", Ray({0, 5, 0}, Vector3::Up()), false, -5.0f},
        {"starting on it", Ray({1, 0, 1}, Vector3::Down()), false, 0.0f},
    };
    for (const CastCase& c : cases) {
        // A value no case expects, which shows that enter is written even on a miss: 0 when
        // parallel, -5 for a plane behind.
        float enter = 123.0f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.name;
        EXPECT_NEAR(enter, c.enter, 1e-4f) << c.name;
    }
}

TEST(Plane, RaycastOnAnOffsetTiltedPlaneLandsOnIt)
{
    Plane plane(Vector3{1, 2, -1}, Vector3{4, -1, 2});
    Ray ray({-3, 6, 5}, {0.5f, -1, 0.2f});
    float enter = 0.0f;
    ASSERT_TRUE(plane.Raycast(ray, enter));
    EXPECT_NEAR(plane.GetDistanceToPoint(ray.GetPoint(enter)), 0.0f, 1e-4f);
}

TEST(Plane, ConstructorsNormaliseAndAgree)
{
    Plane fromPoint({0, 2, 0}, Vector3{0, 3, 0});
    EXPECT_EQ(fromPoint.normal, Vector3::Up());
    // distance is -dot(normal, point), here -(1 * 3) = -3, after the normal is cut to length 1.
    EXPECT_FLOAT_EQ(fromPoint.distance, -3.0f);
    Plane fromDistance({0, 0, 4}, 2.0f);
    EXPECT_EQ(fromDistance.normal, Vector3::Forward());
    // The given distance is kept as it is, not divided by the normal's length of 4.
    EXPECT_FLOAT_EQ(fromDistance.distance, 2.0f);
    // The order of the points picks the side: the cross product of the edges (1, 0, 0) and (0, 1,
    // 0) is Forward.
    Plane fromPoints({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    EXPECT_EQ(fromPoints.normal, Vector3::Forward());
    EXPECT_FLOAT_EQ(fromPoints.distance, -1.0f);
}

TEST(Plane, DistanceSideClosestPointAndFlip)
{
    Plane plane(Vector3::Up(), Vector3{0, 1, 0});
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({5, 4, -2}), 3.0f);
    EXPECT_FLOAT_EQ(plane.GetDistanceToPoint({5, -1, -2}), -2.0f);
    EXPECT_TRUE(plane.GetSide({0, 2, 0}));
    EXPECT_FALSE(plane.GetSide({0, 0, 0}));
    EXPECT_EQ(plane.ClosestPointOnPlane({5, 4, -2}), Vector3(5, 1, -2));
    Plane flipped = plane.Flipped();
    EXPECT_EQ(flipped.normal, Vector3::Down());
    // Flipping negates the normal and the distance, -1 to 1, so the surface stays put and the
    // signed distances change sign.
    EXPECT_FLOAT_EQ(flipped.distance, 1.0f);
    EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint({5, 4, -2}), -3.0f);
}
