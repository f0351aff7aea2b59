/*
 * Checks a pair of 2D bounds used for interpolation, random draws, clamping and containment tests.
 * The two overloads of Get differ in their input: with a time it interpolates, without one it
 * draws from the engine's global random state. That state is shared, so the draw test seeds it
 * first.
 */
#include "kelvane/math/Vector2Range.hpp"

#include "platform/core/Random.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Engine::Vector2;
using Kelvane::Vector2Range;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(Vector2Range, StartsWithBothBoundsAtZero)
{
    const Vector2Range range;
    EXPECT_EQ(range.min, Vector2::Zero());
    EXPECT_EQ(range.max, Vector2::Zero());
}

TEST(Vector2Range, InterpolatesEachComponentWithTheClampedTime)
{
    const Vector2Range range({0, 10}, {4, 20});
    // A quarter of the way gives x = 0 + 0.25 * 4 = 1 and y = 10 + 0.25 * 10 = 12.5. Times outside
    // 0 to 1 give the nearer bound.
    EXPECT_EQ(range.Get(0.25f), Vector2(1, 12.5f));
    EXPECT_EQ(range.Get(-3.0f), Vector2(0, 10));
    EXPECT_EQ(range.Get(3.0f), Vector2(4, 20));
}

TEST(Vector2Range, RandomDrawsTakeXThenY)
{
    const Vector2Range range({-1, 100}, {1, 200});
    // Equal seeds make the mirror repeat the global sequence, so swapping the order of x and y
    // would break the exact comparison.
    Engine::Random::InitState(9);
    Engine::RandomGenerator mirror(9);
    for (int i = 0; i < 50; ++i) {
        const Vector2 draw = range.Get();
        const float x = mirror.Range(-1.0f, 1.0f);
        const float y = mirror.Range(100.0f, 200.0f);
        EXPECT_EQ(draw.x, x) << "draw " << i;
        EXPECT_EQ(draw.y, y) << "draw " << i;
    }
}

TEST(Vector2Range, ClampsEachComponentByItsOwnBounds)
{
    const Vector2Range range({0, 0}, {1, 1});
    EXPECT_EQ(range.Clamp({2, -1}), Vector2(1, 0));
    Vector2 value{0.5f, 3};
    range.ClampInPlace(value);
    EXPECT_EQ(value, Vector2(0.5f, 1));
}

TEST(Vector2Range, TestsNeedEveryComponentInside)
{
    const Vector2Range range({0, 0}, {1, 1});
    // A component on a bound fails the exclusive test only. NaN fails both, since comparisons with
    // it are false.
    const struct {
        Vector2 value;
        bool exclusive;
        bool inclusive;
    } cases[] = {{{0.5f, 0.5f}, true, true},   {{0.5f, 1}, false, true},      {{0, 0}, false, true},
                 {{1.5f, 0.5f}, false, false}, {{0.5f, -0.1f}, false, false}, {{NaN, 0.5f}, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(range.IsInRangeExclusive(c.value), c.exclusive) << c.value.x << ", " << c.value.y;
        EXPECT_EQ(range.IsInRangeInclusive(c.value), c.inclusive) << c.value.x << ", " << c.value.y;
    }
}

} // namespace
