/*
 * Checks a float interval that interpolates, draws random values, clamps and tests membership.
 * Random results are verified by running a second generator from the same seed beside the global
 * one, so both must make the same draws in the same order. Several tests use bounds in the wrong
 * order, since such a range is allowed and has defined results.
 */
#include "kelvane/math/FloatRange.hpp"

#include "platform/core/Random.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Kelvane::FloatRange;

// Comparisons with NaN are false, so it counts as outside a range in both membership tests.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(FloatRange, StartsWithBothBoundsAtZero)
{
    const FloatRange range;
    EXPECT_EQ(range.min, 0.0f);
    EXPECT_EQ(range.max, 0.0f);
}

TEST(FloatRange, InterpolationClampsTheTime)
{
    const FloatRange range(2.0f, 4.0f);
    const struct {
        float time;
        float expected;
    } cases[] = {{-1.0f, 2.0f}, {0.0f, 2.0f}, {0.25f, 2.5f}, {1.0f, 4.0f}, {7.0f, 4.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(range.Get(c.time), c.expected) << c.time;
    }
}

// The formula min + (max - min) * time needs no ordering of the bounds: 4 + (2 - 4) * 0.25 = 3.5.
TEST(FloatRange, InterpolatesDownwardsWhenMinIsAboveMax)
{
    const FloatRange range(4.0f, 2.0f);
    EXPECT_FLOAT_EQ(range.Get(0.25f), 3.5f);
}

TEST(FloatRange, RandomDrawsAreTheEnginesFloatDraws)
{
    const FloatRange range(-3.0f, 5.0f);
    // Seeding must come directly before the mirror is used: one extra draw from the global
    // generator would shift all later comparisons.
    Engine::Random::InitState(77);
    Engine::RandomGenerator mirror(77);
    for (int i = 0; i < 100; ++i) {
        const float draw = range.Get();
        EXPECT_EQ(draw, mirror.Range(-3.0f, 5.0f)) << "draw " << i;
        EXPECT_TRUE(range.IsInRangeInclusive(draw)) << draw;
    }
}

TEST(FloatRange, EqualBoundsDrawThatBound)
{
    const FloatRange range(1.5f, 1.5f);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(range.Get(), 1.5f);
    }
}

// The order of the two tests only matters when min is above max. For 5..1 the value 3 is below 5
// and gives 5, while 7 passes the lower test, exceeds 1 and gives 1.
TEST(FloatRange, ClampTestsTheLowerBoundFirst)
{
    const struct {
        float min;
        float max;
        float value;
        float expected;
    } cases[] = {
        {0.0f, 1.0f, -0.5f, 0.0f}, {0.0f, 1.0f, 0.5f, 0.5f}, {0.0f, 1.0f, 1.5f, 1.0f},
        {5.0f, 1.0f, 3.0f, 5.0f},  {5.0f, 1.0f, 7.0f, 1.0f}, {5.0f, 1.0f, 0.0f, 5.0f},
    };
    for (const auto& c : cases) {
        const FloatRange range(c.min, c.max);
        EXPECT_EQ(range.Clamp(c.value), c.expected) << c.min << ".." << c.max << " of " << c.value;
        float inPlace = c.value;
        range.ClampInPlace(inPlace);
        EXPECT_EQ(inPlace, c.expected) << c.min << ".." << c.max << " of " << c.value;
    }
}

TEST(FloatRange, BoundsAreOutsideExclusiveAndInsideInclusive)
{
    const FloatRange range(0.0f, 1.0f);
    const struct {
        float value;
        bool exclusive;
        bool inclusive;
    } cases[] = {{0.0f, false, true},   {1.0f, false, true},  {0.5f, true, true},
                 {-0.1f, false, false}, {1.1f, false, false}, {NaN, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(range.IsInRangeExclusive(c.value), c.exclusive) << c.value;
        EXPECT_EQ(range.IsInRangeInclusive(c.value), c.inclusive) << c.value;
    }
}

TEST(FloatRange, WorksThroughTheBase)
{
    const FloatRange concrete(2.0f, 4.0f);
    // The calls go through a reference to the base, so the base interface has to reach the float
    // behaviour: 2 + (4 - 2) * 0.5 = 3.
    const Kelvane::BaseRange<float>& range = concrete;
    EXPECT_FLOAT_EQ(range.Get(0.5f), 3.0f);
    EXPECT_EQ(range.Clamp(9.0f), 4.0f);
    EXPECT_TRUE(range.IsInRangeExclusive(3.0f));
}

} // namespace
