/*
 * Compares the scalar math helpers with values worked out by hand. Functions with many cases run
 * through tables of Pair or Triple rows, where a and b are the two arguments in call order, and
 * print the failing row. The cases concentrate on range ends, empty or reversed ranges and angles
 * that cross a full turn.
 */
#include "platform/math/Mathf.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

struct Pair {
    float a;
    float b;
    bool expected;
};

struct Triple {
    float a;
    float b;
    float expected;
};

} // namespace

TEST(Mathf, ApproximatelyScalesWithMagnitude)
{
    // The tolerance grows with the operands: at 1e6 a gap of 0.5 passes and 2 fails, while at 1 a
    // gap of 0.00001 already fails. Near zero only a tiny gap such as 1e-44 is accepted.
    const std::vector<Pair> cases = {
        {1.0f, 1.0f, true},         {1.0f, 1.0000005f, true},   {1.0f, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},  {1e6f, 1e6f + 2.0f, false}, {0.0f, 0.0f, true},
        {0.0f, 1e-44f, true},       {0.0f, 1e-30f, false},      {-2.0f, 2.0f, false},
        {-3.0f, -3.0000001f, true},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Mathf, ClampAndClamp01)
{
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(1.5f, 0.0f, 3.0f), 1.5f);
    EXPECT_EQ(Mathf::Clamp(7, 1, 4), 4);
    EXPECT_EQ(Mathf::Clamp(-7, 1, 4), 1);
    EXPECT_EQ(Mathf::Clamp(2, 1, 4), 2);
    EXPECT_EQ(Mathf::Clamp01(1.2f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.2f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
}

TEST(Mathf, LerpClampsAndLerpUnclampedExtrapolates)
{
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, -1.0f), 0.0f);
}

TEST(Mathf, InverseLerpIsClampedAndZeroForAnEmptyRange)
{
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // A reversed range still works: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, -10), 0.0f);
    // Equal ends would divide by zero; the result is fixed at 0 wherever the value lies.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 100), 0.0f);
}

TEST(Mathf, DeltaAngleIsTheShortestSignedTurn)
{
    // Results lie above -180 and up to 180, so a half turn is positive: -540 is the same as -180
    // and comes out as 180.
    const std::vector<Triple> cases = {
        {0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
        {0, -540, 180}, {720, 45, 45}, {-30, 30, 60}, {90, 90, 0},
    };
    for (const Triple& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.expected) << c.a << " -> " << c.b;
    }
}

TEST(Mathf, RepeatWrapsIntoTheLength)
{
    // Negative values wrap upwards, -370 + 2 * 360 = 350, and a value equal to the length wraps to
    // 0.
    const std::vector<Triple> cases = {
        {5, 3, 2}, {-1, 3, 2}, {3, 3, 0}, {0, 3, 0}, {7.5f, 2.5f, 0}, {-370, 360, 350}, {1.25f, 1, 0.25f},
    };
    for (const Triple& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-5f) << c.a << " in " << c.b;
    }
}

TEST(Mathf, PingPongBouncesBetweenZeroAndLength)
{
    // The period is twice the length: with length 2, 3 is on the way back at 4 - 3 = 1, and -1
    // wraps to 3 and gives 1 as well.
    const std::vector<Triple> cases = {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 1},
                                       {4, 2, 0}, {5, 2, 1}, {-1, 2, 1}};
    for (const Triple& c : cases) {
        EXPECT_NEAR(Mathf::PingPong(c.a, c.b), c.expected, 1e-5f) << c.a;
    }
}

TEST(Mathf, MoveTowardsStopsAtTheTarget)
{
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // The turn of 20 fits within the step, so the target comes back as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
    // The result is not wrapped: 350 + 0.5 * 20 = 360.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
}

TEST(Mathf, SmoothStepEasesAndClamps)
{
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, -1.0f), 2.0f);
}

TEST(Mathf, SignCountsZeroAsPositive)
{
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Half of Epsilon rounds to zero, which makes it the smallest positive float, not the gap next
    // to 1.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(90.0f * Mathf::Deg2Rad, Mathf::Pi / 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Pi * Mathf::Rad2Deg, 180.0f);
}
