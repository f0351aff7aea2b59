/*
 * Checks the random generator from its raw 32-bit output up to floats, ranges and points in a
 * circle or sphere. Fixed seeds make each run repeatable, so even the statistical checks give the
 * same answer every time. The helpers in Engine::detail are tested directly on chosen inputs,
 * since random draws would seldom hit the exact ends.
 */
#include "platform/core/Random.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace {

TEST(Random, SameSeedGivesTheSameSequence)
{
    Engine::RandomGenerator first(42);
    Engine::RandomGenerator second(7);
    // Reseeding must wipe out the state left by seed 7, so that both generators agree from the
    // first draw.
    second.InitState(42);
    for (int i = 0; i < 200; ++i) {
        // Mixing the three kinds of draw also checks that each uses up the same amount of the
        // sequence in both generators; otherwise they would drift apart.
        ASSERT_EQ(first.Value(), second.Value()) << "draw " << i;
        ASSERT_EQ(first.Range(-5, 9), second.Range(-5, 9)) << "draw " << i;
        ASSERT_EQ(first.Range(-2.5f, 3.0f), second.Range(-2.5f, 3.0f)) << "draw " << i;
    }
}

TEST(Random, GlobalGeneratorRestartsOnInitState)
{
    Engine::Random::InitState(1234);
    std::vector<float> firstRun;
    for (int i = 0; i < 20; ++i) {
        firstRun.push_back(Engine::Random::Value());
    }
    Engine::Random::InitState(1234);
    // The global generator and a local one with the same seed must give the same values, while
    // drawing from one must not advance the other.
    Engine::RandomGenerator local(1234);
    for (int i = 0; i < 20; ++i) {
        const float draw = Engine::Random::Value();
        EXPECT_EQ(draw, firstRun[static_cast<std::size_t>(i)]);
        EXPECT_EQ(draw, local.Value());
    }
}

TEST(Random, SequenceIsFixedForASeed)
{
    // The generator's output for a seed is fixed by its definition, whatever the standard library.
    Engine::RandomGenerator generator(5489);
    std::uint32_t raw = 0;
    for (int i = 0; i < 10000; ++i) {
        raw = generator.NextRaw();
    }
    // This is the known 10000th output of the 32-bit Mersenne Twister for seed 5489. Another
    // algorithm or seeding would change every seeded result.
    EXPECT_EQ(raw, 4123659995u);
}

TEST(Random, UnitMappingIncludesBothEnds)
{
    struct Case {
        std::uint32_t raw;
        float expected;
    };
    // The expected values fit keeping the top 24 bits and dividing by 16777215: 255 >> 8 is 0,
    // 0xFFFFFF00 >> 8 is 16777215 and gives 1, and 0x80000000 >> 8 is 8388608.
    const Case cases[] = {
        {0u, 0.0f},
        {255u, 0.0f},
        {std::numeric_limits<std::uint32_t>::max(), 1.0f},
        {0xFFFFFF00u, 1.0f},
        {0x80000000u, 8388608.0f / 16777215.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::detail::UnitFromRaw(c.raw), c.expected) << "raw " << c.raw;
    }
    // One step inside each end: 0xFFFFFEFF >> 8 is 16777214, just below 1, and 256 >> 8 is 1, just
    // above 0.
    EXPECT_LT(Engine::detail::UnitFromRaw(0xFFFFFEFFu), 1.0f);
    EXPECT_GT(Engine::detail::UnitFromRaw(256u), 0.0f);
}

TEST(Random, FloatRangeIsExactAtItsEnds)
{
    struct Case {
        float min;
        float max;
    };
    // Includes a reversed pair, an empty span and widely different magnitudes. For -3.4e38 to
    // 3.4e38 the difference max - min overflows a float to infinity, so the result must be reached
    // without it.
    const Case cases[] = {
        {0.1f, 0.3f}, {-3.0f, 7.5f}, {5.0f, -5.0f}, {2.0f, 2.0f}, {-3.4e38f, 3.4e38f}, {1e-7f, 1e7f},
    };
    for (const Case& c : cases) {
        // Exact equality is meant here: rounding must not move either end.
        EXPECT_EQ(Engine::detail::RangeFromUnit(c.min, c.max, 0.0f), c.min);
        EXPECT_EQ(Engine::detail::RangeFromUnit(c.min, c.max, 1.0f), c.max);
        for (const float t : {0.25f, 0.5f, 0.999f}) {
            const float v = Engine::detail::RangeFromUnit(c.min, c.max, t);
            // The bounds are sorted first because a pair such as 5 to -5 runs downwards.
            EXPECT_GE(v, std::min(c.min, c.max)) << c.min << ".." << c.max << " at " << t;
            EXPECT_LE(v, std::max(c.min, c.max)) << c.min << ".." << c.max << " at " << t;
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

TEST(Random, FloatDrawsStayInRange)
{
    Engine::RandomGenerator generator(99);
    for (int i = 0; i < 10000; ++i) {
        const float unit = generator.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        const float reversed = generator.Range(4.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 4.0f);
    }
    EXPECT_EQ(generator.Range(3.5f, 3.5f), 3.5f);
}

TEST(Random, IntDrawsExcludeTheUpperEndAndCoverTheRest)
{
    struct Case {
        int min;
        int max;
        std::set<int> values;
    };
    // The first bound is included and the second is not, in either direction: 3 to 0 gives 3, 2,
    // 1. Equal bounds give that one value.
    const Case cases[] = {
        {0, 4, {0, 1, 2, 3}}, {-2, 1, {-2, -1, 0}}, {5, 6, {5}}, {7, 7, {7}}, {3, 0, {3, 2, 1}},
    };
    Engine::RandomGenerator generator(2024);
    for (const Case& c : cases) {
        std::set<int> seen;
        // With at most four possible values, 2000 draws leave practically no chance of missing
        // one, so the sets can be compared for equality.
        for (int i = 0; i < 2000; ++i) {
            seen.insert(generator.Range(c.min, c.max));
        }
        EXPECT_EQ(seen, c.values) << c.min << ".." << c.max;
    }
}

TEST(Random, IntDrawsOverTheWholeIntRange)
{
    Engine::RandomGenerator generator(3);
    // The span from lowest to highest is 4294967295, which does not fit in an int; computing it as
    // a signed difference would overflow.
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = generator.Range(lowest, highest);
        ASSERT_NE(v, highest);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, GeometricDraws)
{
    Engine::RandomGenerator generator(11);
    int outsideHalfSphere = 0;
    for (int i = 0; i < 2000; ++i) {
        const Engine::Vector3 inside = generator.InsideUnitSphere();
        ASSERT_LE(inside.SqrMagnitude(), 1.0f);
        // The squared length is compared with 0.25, the square of one half, which avoids a root.
        outsideHalfSphere += inside.SqrMagnitude() > 0.25f ? 1 : 0;
        ASSERT_LE(generator.InsideUnitCircle().SqrMagnitude(), 1.0f);
        ASSERT_NEAR(generator.OnUnitSphere().Magnitude(), 1.0f, 1e-6f);
    }
    // Uniform over the ball: seven eighths of the volume lies beyond radius one half.
    EXPECT_GT(outsideHalfSphere, 1600);
    // The expected count is 2000 * 7 / 8 = 1750. Points crowded towards the centre or the surface
    // would fall outside the band.
    EXPECT_LT(outsideHalfSphere, 1900);
}

} // namespace
