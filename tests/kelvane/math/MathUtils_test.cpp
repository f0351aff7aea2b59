/*
 * Checks directions between points, the rotations built from them and the placement of points on a
 * ring. GetDirection and LookAt share the option to ignore height, and with it two points above
 * each other have no direction. The ring tests fix the starting angle, the sense of rotation and
 * the way the step enlarges both the number of points and the distance.
 */
#include "kelvane/math/MathUtils.hpp"

#include "platform/math/MathExpect.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Engine::Quaternion;
using Engine::Vector3;
namespace MathUtils = Kelvane::MathUtils;

TEST(MathUtils, GetDirectionIsAUnitVectorOrZero)
{
    // Height is dropped before the length is taken, so the result is still a unit vector: (3, 8,
    // 4) becomes (3, 0, 4), and dividing by 5 gives (0.6, 0, 0.8). Equal points, and points only
    // 0.000005 apart, give zero instead of a vector scaled up from rounding noise.
    const struct {
        Vector3 target;
        Vector3 start;
        bool flatY;
        Vector3 expected;
    } cases[] = {
        {{3, 4, 0}, {0, 0, 0}, false, {0.6f, 0.8f, 0}}, {{0, 5, 0}, {0, 0, 0}, true, {0, 0, 0}},
        {{0, 5, 0}, {0, 0, 0}, false, {0, 1, 0}},       {{4, 9, 3}, {1, 1, -1}, true, {0.6f, 0, 0.8f}},
        {{2, 2, 2}, {2, 2, 2}, false, {0, 0, 0}},       {{0, 0, 0.000005f}, {0, 0, 0}, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(MathUtils::GetDirection(c.target, c.start, c.flatY), c.expected))
            << c.target << " from " << c.start;
    }
}

TEST(MathUtils, LookAtTurnsForwardTowardsTheTarget)
{
    const Quaternion look = MathUtils::LookAt({5, 3, 5}, {0, 0, 0}, true);
    // With height ignored, the target at (5, 3, 5) is seen along (1, 0, 1), and up has to stay up.
    // In the tilted case below, (0, 3, 4) divided by its length 5 gives (0, 0.6, 0.8).
    EXPECT_TRUE(Near(look * Vector3::Forward(), Vector3(1, 0, 1).Normalized()));
    EXPECT_TRUE(Near(look * Vector3::Up(), Vector3::Up()));

    const Quaternion tilted = MathUtils::LookAt({0, 3, 4}, {0, 0, 0}, false);
    EXPECT_TRUE(Near(tilted * Vector3::Forward(), {0, 0.6f, 0.8f}));
}

TEST(MathUtils, LookAtWithoutADirectionIsTheLookRotationOfZero)
{
    // The points differ only in height, so the flattened direction is zero and the result must be
    // whatever the platform returns for a zero forward vector.
    EXPECT_TRUE(SameRotation(MathUtils::LookAt({1, 7, 1}, {1, 0, 1}, true),
                             Quaternion::LookRotation(Vector3::Zero(), Vector3::Up())));
}

TEST(MathUtils, FourPointRingStartsAtFortyFiveDegrees)
{
    const auto points = MathUtils::GetCircularPositions({0, 0, 0}, 4, 1, 1);
    // The first point lies at -45 degrees and the angle then falls by 90 degrees per point. A
    // radius of 1 and a step of 1 put the points 2 units from the centre, and 2 * 0.7071 = 1.4142
    // on each axis.
    const Vector3 expected[] = {
        {1.4142f, 0, -1.4142f}, {-1.4142f, 0, -1.4142f}, {-1.4142f, 0, 1.4142f}, {1.4142f, 0, 1.4142f}};
    ASSERT_EQ(points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(points[i], expected[i], 1e-4f)) << "point " << i;
    }
}

TEST(MathUtils, RingStepMultipliesThePointsAndTheDistance)
{
    const Vector3 centre{3, 2, -1};
    const auto points = MathUtils::GetCircularPositions(centre, 4, 1, 2);
    ASSERT_EQ(points.size(), 8u);
    // Four initial points times a step of 2 make 8 points, 45 degrees apart. The distance doubles
    // with the step too, from 2 to 4 units, and the height stays that of the centre.
    const float step = 6.2831855f / 8;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const float theta = -static_cast<float>(k) * step - Engine::Mathf::Pi / 4;
        EXPECT_NEAR(Vector3::Distance(points[k], centre), 4.0f, 1e-4f) << "point " << k;
        EXPECT_TRUE(Near(points[k], centre + Vector3(std::cos(theta), 0, std::sin(theta)) * 4.0f, 1e-4f))
            << "point " << k;
    }
}

TEST(MathUtils, RingRadiusSignDoesNotMatterAndZeroCollapsesIt)
{
    const auto positive = MathUtils::GetCircularPositions({1, 1, 1}, 3, 2, 1);
    const auto negative = MathUtils::GetCircularPositions({1, 1, 1}, 3, -2, 1);
    ASSERT_EQ(positive.size(), 3u);
    ASSERT_EQ(negative.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(negative[i], positive[i], 1e-4f)) << "point " << i;
    }
    // A radius of 0 still returns all three points, each at the centre, so the number of points
    // does not depend on the radius.
    for (const Vector3& point : MathUtils::GetCircularPositions({1, 1, 1}, 3, 0, 1)) {
        EXPECT_TRUE(Near(point, {1, 1, 1}));
    }
}

TEST(MathUtils, RingWithoutPointsIsEmpty)
{
    // The number of points is the product of both values. If either is zero, or just one of them
    // is negative, the product is not positive and the result is an empty list rather than an
    // error.
    const struct {
        int initialAmount;
        int step;
    } cases[] = {{0, 1}, {4, 0}, {-4, 1}, {4, -1}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(MathUtils::GetCircularPositions({0, 0, 0}, c.initialAmount, 1, c.step).empty())
            << c.initialAmount << " x " << c.step;
    }
}

} // namespace
