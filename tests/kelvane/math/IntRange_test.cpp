/*
 * Checks the integer interval, which shares its operations with the float one but differs in two
 * rules: interpolation drops the fraction, and random draws leave out max. Clamping and the
 * inclusive test still treat max as part of the range. Random draws are compared with a second
 * generator started from the same seed.
 */
#include "kelvane/math/IntRange.hpp"

#include "platform/core/Random.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

using Kelvane::IntRange;

TEST(IntRange, StartsWithBothBoundsAtZero)
{
    const IntRange range;
    EXPECT_EQ(range.min, 0);
    EXPECT_EQ(range.max, 0);
}

// The fraction is cut off, not floored: -10 + 10 * 0.55 = -4.5 gives -4, where flooring would give
// -5. For 1..3 at 0.99 the value 2.98 gives 2, so max appears only at a time of 1 or more.
TEST(IntRange, InterpolationTruncatesTowardZero)
{
    const struct {
        int min;
        int max;
        float time;
        int expected;
    } cases[] = {
        {1, 3, 1.0f, 3},     {1, 3, 0.99f, 2},    {1, 3, 0.0f, 1},   {1, 3, -2.0f, 1},  {1, 3, 5.0f, 3},
        {-10, 0, 0.55f, -4}, {-10, 0, 0.0f, -10}, {0, 10, 0.55f, 5}, {10, 0, 0.25f, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntRange(c.min, c.max).Get(c.time), c.expected)
            << c.min << ".." << c.max << " at " << c.time;
    }
}

// The span of 2^32 - 1 does not fit an int, and the largest int has no exact float (the nearest is
// 2^31, already out of range). Both ends must still come out exactly.
TEST(IntRange, InterpolationReachesTheWidestBounds)
{
    const IntRange range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_EQ(range.Get(0.0f), std::numeric_limits<int>::min());
    EXPECT_EQ(range.Get(1.0f), std::numeric_limits<int>::max());
}

TEST(IntRange, RandomDrawsNeverGiveMax)
{
    const IntRange range(1, 3);
    std::set<int> seen;
    // With two possible results, 200 draws make it practically impossible to miss one of them.
    for (int i = 0; i < 200; ++i) {
        seen.insert(range.Get());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST(IntRange, RandomDrawsAreTheEnginesIntDraws)
{
    const IntRange range(-4, 9);
    Engine::Random::InitState(5);
    Engine::RandomGenerator mirror(5);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(range.Get(), mirror.Range(-4, 9)) << "draw " << i;
    }
}

TEST(IntRange, EqualBoundsDrawThatBound)
{
    // Without max the interval 6..6 holds no value at all, yet the draw must give the bound.
    EXPECT_EQ(IntRange(6, 6).Get(), 6);
}

TEST(IntRange, ClampAndTests)
{
    const IntRange range(0, 10);
    EXPECT_EQ(range.Clamp(-1), 0);
    EXPECT_EQ(range.Clamp(11), 10);
    EXPECT_EQ(range.Clamp(4), 4);
    int value = 12;
    range.ClampInPlace(value);
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(range.IsInRangeExclusive(0));
    EXPECT_TRUE(range.IsInRangeInclusive(0));
    EXPECT_TRUE(range.IsInRangeInclusive(10));
    EXPECT_FALSE(range.IsInRangeExclusive(10));
    EXPECT_TRUE(range.IsInRangeExclusive(9));
    EXPECT_FALSE(range.IsInRangeInclusive(11));
}

TEST(IntRange, ClampWithMinAboveMaxTestsTheLowerBoundFirst)
{
    // The value 3 is below 5 and becomes 5; 7 is not below 5 but above 1 and becomes 1. No value
    // can lie inside such a range.
    const IntRange range(5, 1);
    EXPECT_EQ(range.Clamp(3), 5);
    EXPECT_EQ(range.Clamp(7), 1);
    EXPECT_FALSE(range.IsInRangeInclusive(3));
}

} // namespace
