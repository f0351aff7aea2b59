/*
 * Checks the two-component vector against small hand-worked values: operators, tolerant equality,
 * lengths, interpolation and angles. The other tests lean on operator==, because EXPECT_EQ
 * compares vectors through its tolerance.
 */
#include "platform/math/Vector2.hpp"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Vector2, ArithmeticAndIndexing)
{
    Vector2 v{1, 2};
    EXPECT_EQ(v + Vector2(1, 1), Vector2(2, 3));
    EXPECT_EQ(v - Vector2(1, 1), Vector2(0, 1));
    EXPECT_EQ(-v, Vector2(-1, -2));
    EXPECT_EQ(v * 3.0f, Vector2(3, 6));
    EXPECT_EQ(3.0f * v, Vector2(3, 6));
    EXPECT_EQ(v / 2.0f, Vector2(0.5f, 1));
    EXPECT_EQ(v[0], 1.0f);
    v[1] = 5;
    EXPECT_EQ(v.y, 5.0f);
}

TEST(Vector2, EqualityIsApproximate)
{
    // The tolerance lies between these two cases: a component off by about 1e-6 still compares
    // equal, one off by 1e-4 does not.
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1.000001f, 2));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1.0001f, 2));
}

TEST(Vector2, MagnitudeAndNormalized)
{
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(Vector2(3, 4).SqrMagnitude(), 25.0f);
    EXPECT_EQ(Vector2(3, 4).Normalized(), Vector2(0.6f, 0.8f));
    // A vector this short counts as having no direction, so the result is zero instead of a unit
    // vector.
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::Zero());
    Vector2 v{0, -2};
    v.Normalize();
    EXPECT_EQ(v, Vector2::Down());
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
}

TEST(Vector2, LerpDotScaleAndAngle)
{
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
    // Lerp clamps t = 2 to 1 and stops at the end point; LerpUnclamped below goes on to twice the
    // distance.
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, 2.0f), Vector2(2, 4));
    EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {2, 4}, 2.0f), Vector2(4, 8));
    EXPECT_FLOAT_EQ(Vector2::Dot({1, 2}, {3, 4}), 11.0f);
    EXPECT_EQ(Vector2::Scale({1, 2}, {3, 4}), Vector2(3, 8));
    EXPECT_NEAR(Vector2::Angle(Vector2::Up(), Vector2::Right()), 90.0f, 1e-4f);
    // The angle is unsigned, so left and right of Up both give 90.
    EXPECT_NEAR(Vector2::Angle(Vector2::Up(), Vector2::Left()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, -1}), 135.0f, 1e-4f);
    EXPECT_EQ(Vector2::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
}
