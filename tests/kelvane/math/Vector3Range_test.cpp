/*
 * Checks the 3D bounds, whose components are interpolated, drawn, clamped and tested independently
 * of each other. Get with a time interpolates, and Get without one draws from the engine's global
 * random state, which the draw test seeds beforehand. Clamping is also checked with a minimum
 * above its maximum, where the result depends on which bound is tested first.
 */
#include "kelvane/math/Vector3Range.hpp"

#include "platform/core/Random.hpp"
#include "platform/math/MathExpect.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Engine::Vector3;
using Kelvane::Vector3Range;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(Vector3Range, StartsWithBothBoundsAtZero)
{
    const Vector3Range range;
    EXPECT_EQ(range.min, Vector3::Zero());
    EXPECT_EQ(range.max, Vector3::Zero());
}

TEST(Vector3Range, InterpolatesEachComponentWithTheClampedTime)
{
    const Vector3Range range({0, 10, -4}, {4, 20, 4});
    // For z this is -4 + 0.25 * 8 = -2. The times -1 and 2 below are clamped to 0 and 1 and so
    // give the bounds themselves.
    EXPECT_TRUE(Near(range.Get(0.25f), {1, 12.5f, -2}));
    EXPECT_TRUE(Near(range.Get(-1.0f), {0, 10, -4}));
    EXPECT_TRUE(Near(range.Get(2.0f), {4, 20, 4}));
}

TEST(Vector3Range, RandomDrawsTakeXThenYThenZ)
{
    const Vector3Range range({-1, 100, 5}, {1, 200, 6});
    // The mirror has the same seed and must stay in step for all 50 draws, which fails if a draw
    // takes more or fewer than three numbers or changes their order.
    Engine::Random::InitState(11);
    Engine::RandomGenerator mirror(11);
    for (int i = 0; i < 50; ++i) {
        const Vector3 draw = range.Get();
        const float x = mirror.Range(-1.0f, 1.0f);
        const float y = mirror.Range(100.0f, 200.0f);
        const float z = mirror.Range(5.0f, 6.0f);
        EXPECT_EQ(draw.x, x) << "draw " << i;
        EXPECT_EQ(draw.y, y) << "draw " << i;
        EXPECT_EQ(draw.z, z) << "draw " << i;
        EXPECT_TRUE(range.IsInRangeInclusive(draw));
    }
}

TEST(Vector3Range, ClampsEachComponentByItsOwnBounds)
{
    const Vector3Range range(Vector3::Zero(), Vector3::One());
    EXPECT_TRUE(Near(range.Clamp({2, -1, 0.5f}), {1, 0, 0.5f}));
    Vector3 value{2, -1, 0.5f};
    range.ClampInPlace(value);
    EXPECT_TRUE(Near(value, {1, 0, 0.5f}));
}

TEST(Vector3Range, ClampWithMinAboveMaxTestsTheLowerBoundFirst)
{
    const Vector3Range range({5, 0, 0}, {1, 1, 1});
    // On x, 3 is below the minimum 5 and becomes 5. In the next case 7 passes that test, then
    // exceeds the maximum 1 and becomes 1. Testing the maximum first would turn 3 into 1.
    EXPECT_TRUE(Near(range.Clamp({3, 0.5f, 0.5f}), {5, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(range.Clamp({7, 0.5f, 0.5f}), {1, 0.5f, 0.5f}));
}

TEST(Vector3Range, TestsNeedEveryComponentInside)
{
    const Vector3Range range(Vector3::Zero(), Vector3::One());
    // One component outside, or one NaN, fails the whole vector, and one component on a bound is
    // enough to fail the exclusive test.
    const struct {
        Vector3 value;
        bool exclusive;
        bool inclusive;
    } cases[] = {
        {{0.5f, 1, 0}, false, true},        {{0.5f, 0.5f, 0.5f}, true, true},
        {{0.5f, 0.5f, 1.5f}, false, false}, {{-0.5f, 0.5f, 0.5f}, false, false},
        {{1, 1, 1}, false, true},           {{0.5f, NaN, 0.5f}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(range.IsInRangeExclusive(c.value), c.exclusive) << c.value;
        EXPECT_EQ(range.IsInRangeInclusive(c.value), c.inclusive) << c.value;
    }
}

} // namespace
