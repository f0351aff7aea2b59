/*
 * Checks a division that returns a default for a zero divisor, for floats and for ints. The
 * default is 0 when it is left out. The int form also has to handle the one quotient that does not
 * fit its type.
 */
#include "kelvane/math/MathExtensions.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace MathExtensions = Kelvane::MathExtensions;

TEST(MathExtensions, FloatDivisionFallsBackOnEitherZero)
{
    // Negative zero compares equal to zero, so it selects the default as well: 1 / -0 gives 5
    // here, not negative infinity.
    const struct {
        float a;
        float b;
        float defaultValue;
        float expected;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, -0.0f, 5.0f, 5.0f},   {0.0f, 0.0f, -1.0f, -1.0f},
        {7.0f, 2.0f, 9.0f, 3.5f}, {-3.0f, 4.0f, 0.0f, -0.75f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathExtensions::SafeDivide(c.a, c.b, c.defaultValue), c.expected) << c.a << " / " << c.b;
    }
    EXPECT_EQ(MathExtensions::SafeDivide(1.0f, 0.0f), 0.0f);
    // A tiny divisor is not treated as zero. The quotient overflows to infinity on both sides, and
    // the two infinities compare equal.
    EXPECT_EQ(MathExtensions::SafeDivide(1.0f, 1e-40f), 1.0f / 1e-40f);
}

TEST(MathExtensions, IntDivisionTruncatesTowardZero)
{
    const struct {
        int a;
        int b;
        int defaultValue;
        int expected;
    } cases[] = {
        {7, 2, 0, 3}, {-7, 2, 0, -3}, {7, -2, 0, -3}, {1, 0, 4, 4}, {0, 0, -2, -2}, {6, 3, 0, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathExtensions::SafeDivide(c.a, c.b, c.defaultValue), c.expected) << c.a << " / " << c.b;
    }
    EXPECT_EQ(MathExtensions::SafeDivide(5, 0), 0);
}

TEST(MathExtensions, TheOneOverflowingQuotientSaturates)
{
    // Negating -2^31 gives 2^31, one more than the largest int, so the result stops at that
    // maximum. Dividing by -2 gives 2^30, which fits and is returned as it is.
    constexpr int lowest = std::numeric_limits<int>::min();
    EXPECT_EQ(MathExtensions::SafeDivide(lowest, -1), std::numeric_limits<int>::max());
    EXPECT_EQ(MathExtensions::SafeDivide(lowest, 1), lowest);
    EXPECT_EQ(MathExtensions::SafeDivide(lowest, -2), 1 << 30);
}

} // namespace
