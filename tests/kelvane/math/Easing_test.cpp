/*
 * Checks the easing curves along three routes: calling a curve function directly, choosing it by
 * EaseType through Interpolate, and letting the time-driven Interpolate advance a caller's
 * progress before easing it. The first two tests walk one shared constant table that pairs enum
 * values with functions and expected figures, so its row order matters. The later tests probe
 * places where a curve or a call changes behaviour: splits between pieces, exact ends, unknown
 * types, progress outside 0..1 and zero duration. The last test compares the same curves with the
 * engine's own enum and evaluation functions. No test changes shared state, so they can run in any
 * order.
 */
#include "kelvane/math/Easing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using Kelvane::Easing::EaseType;
namespace Easing = Kelvane::Easing;

// Ties an enum value to the function it must select. values[i] is the expected output at
// Points[i], so both arrays must keep the same length and order.
struct CurveRow {
    EaseType type;
    float (*curve)(float);
    std::array<float, 5> values; // at p = 0, 0.25, 0.5, 0.75, 1
};

constexpr std::array<float, 5> Points{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Reference figures worked out in double precision from each curve's formula.
const CurveRow Curves[] = {
    {EaseType::Linear, Easing::Linear, {0.0f, 0.250000f, 0.500000f, 0.750000f, 1.000000f}},
    {EaseType::QuadraticEaseIn, Easing::QuadraticEaseIn, {0.0f, 0.062500f, 0.250000f, 0.562500f, 1.000000f}},
    {EaseType::QuadraticEaseOut,
     Easing::QuadraticEaseOut,
     {0.0f, 0.437500f, 0.750000f, 0.937500f, 1.000000f}},
    {EaseType::QuadraticEaseInOut,
     Easing::QuadraticEaseInOut,
     {0.0f, 0.125000f, 0.500000f, 0.875000f, 1.000000f}},
    {EaseType::CubicEaseIn, Easing::CubicEaseIn, {0.0f, 0.015625f, 0.125000f, 0.421875f, 1.000000f}},
    {EaseType::CubicEaseOut, Easing::CubicEaseOut, {0.0f, 0.578125f, 0.875000f, 0.984375f, 1.000000f}},
    {EaseType::CubicEaseInOut, Easing::CubicEaseInOut, {0.0f, 0.062500f, 0.500000f, 0.937500f, 1.000000f}},
    {EaseType::QuarticEaseIn, Easing::QuarticEaseIn, {0.0f, 0.003906f, 0.062500f, 0.316406f, 1.000000f}},
    {EaseType::QuarticEaseOut, Easing::QuarticEaseOut, {0.0f, 0.683594f, 0.937500f, 0.996094f, 1.000000f}},
    {EaseType::QuarticEaseInOut,
     Easing::QuarticEaseInOut,
     {0.0f, 0.031250f, 0.500000f, 0.968750f, 1.000000f}},
    {EaseType::QuinticEaseIn, Easing::QuinticEaseIn, {0.0f, 0.000977f, 0.031250f, 0.237305f, 1.000000f}},
    {EaseType::QuinticEaseOut, Easing::QuinticEaseOut, {0.0f, 0.762695f, 0.968750f, 0.999023f, 1.000000f}},
    {EaseType::QuinticEaseInOut,
     Easing::QuinticEaseInOut,
     {0.0f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {EaseType::SineEaseIn, Easing::SineEaseIn, {0.0f, 0.076120f, 0.292893f, 0.617317f, 1.000000f}},
    {EaseType::SineEaseOut, Easing::SineEaseOut, {0.0f, 0.382683f, 0.707107f, 0.923880f, 1.000000f}},
    {EaseType::SineEaseInOut, Easing::SineEaseInOut, {0.0f, 0.146447f, 0.500000f, 0.853553f, 1.000000f}},
    {EaseType::CircularEaseIn, Easing::CircularEaseIn, {0.0f, 0.031754f, 0.133975f, 0.338562f, 1.000000f}},
    {EaseType::CircularEaseOut, Easing::CircularEaseOut, {0.0f, 0.661438f, 0.866025f, 0.968246f, 1.000000f}},
    {EaseType::CircularEaseInOut,
     Easing::CircularEaseInOut,
     {0.0f, 0.066987f, 0.500000f, 0.933013f, 1.000000f}},
    {EaseType::ExponentialEaseIn,
     Easing::ExponentialEaseIn,
     {0.0f, 0.005524f, 0.031250f, 0.176777f, 1.000000f}},
    {EaseType::ExponentialEaseOut,
     Easing::ExponentialEaseOut,
     {0.0f, 0.823223f, 0.968750f, 0.994476f, 1.000000f}},
    {EaseType::ExponentialEaseInOut,
     Easing::ExponentialEaseInOut,
     {0.0f, 0.015625f, 0.500000f, 0.984375f, 1.000000f}},
    {EaseType::ElasticEaseIn, Easing::ElasticEaseIn, {0.0f, -0.005104f, -0.022097f, 0.067649f, 1.000000f}},
    {EaseType::ElasticEaseOut, Easing::ElasticEaseOut, {0.0f, 0.932350f, 1.022097f, 1.005104f, 1.000000f}},
    {EaseType::ElasticEaseInOut,
     Easing::ElasticEaseInOut,
     {0.0f, -0.011049f, 0.500000f, 1.011049f, 1.000000f}},
    {EaseType::BackEaseIn, Easing::BackEaseIn, {0.0f, -0.161152f, -0.375000f, -0.108455f, 1.000000f}},
    {EaseType::BackEaseOut, Easing::BackEaseOut, {0.0f, 1.108455f, 1.375000f, 1.161152f, 1.000000f}},
    {EaseType::BackEaseInOut, Easing::BackEaseInOut, {0.0f, -0.187500f, 0.500000f, 1.187500f, 1.000000f}},
    {EaseType::BounceEaseIn, Easing::BounceEaseIn, {0.0f, 0.041136f, 0.281250f, 0.527344f, 1.000000f}},
    {EaseType::BounceEaseOut, Easing::BounceEaseOut, {0.0f, 0.472656f, 0.718750f, 0.958864f, 1.000000f}},
    {EaseType::BounceEaseInOut, Easing::BounceEaseInOut, {0.0f, 0.140625f, 0.500000f, 0.859375f, 1.000000f}},
};

TEST(Easing, EveryCurveGivesItsFiguresAtTheQuarterPoints)
{
    // Asserted first because the loop below indexes up to 30 without looking at the table's size.
    // Adding a curve means changing this count, the loop bound and the table together.
    ASSERT_EQ(std::size(Curves), 31u);
    for (int index = 0; index < 31; ++index) {
        const CurveRow& row = Curves[index];
        // A missing, repeated or misplaced row stops the test here, before its figures can be
        // blamed on the wrong curve.
        ASSERT_EQ(static_cast<int>(row.type), index) << "the table follows the enum order";
        for (std::size_t i = 0; i < Points.size(); ++i) {
            // The tolerance absorbs the rounding of the table to six decimals: 0.25 to the fourth
            // power is 0.00390625, listed as 0.003906.
            EXPECT_NEAR(row.curve(Points[i]), row.values[i], 1e-4f)
                << "curve " << index << " at " << Points[i];
        }
    }
}

TEST(Easing, InterpolateByTypeIsTheCurveOfThatType)
{
    for (const CurveRow& row : Curves) {
        // The step is 1/16, which a float holds exactly, so p gathers no rounding error and lands
        // precisely on 0, 0.5, 1 and the final 1.5.
        for (float p = -0.5f; p <= 1.5f; p += 0.0625f) {
            // Compared without a tolerance, since choosing by type has to give the very number the
            // function gives. NaN is unequal even to itself, so that outcome needs its own clause
            // in the check.
            const float byType = Easing::Interpolate(p, row.type);
            const float direct = row.curve(p);
            // Outside 0..1 some curves take a square root of a negative number: NaN on both sides.
            EXPECT_TRUE(byType == direct || (std::isnan(byType) && std::isnan(direct)))
                << "type " << static_cast<int>(row.type) << " at " << p << ": " << byType << " vs " << direct;
        }
    }
}

TEST(Easing, ListedFigures)
{
    struct Case {
        EaseType type;
        float p;
        float expected;
    };
    // Two kinds of figure stand out. CubicEaseIn at 1.5 gives 1.5 * 1.5 * 1.5 = 3.375, so progress
    // past 1 goes into the curve as it is. The exponential rows sit just inside their ends, where
    // the result must be near 2^-10 = 0.000977 or 1 - 2^-10 = 0.99902 and not yet 0 or 1.
    const Case cases[] = {
        {EaseType::QuadraticEaseIn, 0.25f, 0.0625f},     {EaseType::QuadraticEaseInOut, 0.5f, 0.5f},
        {EaseType::CubicEaseIn, 1.5f, 3.375f},           {EaseType::BackEaseIn, 0.25f, -0.1612f},
        {EaseType::BackEaseIn, 0.5f, -0.375f},           {EaseType::BackEaseIn, 0.75f, -0.1085f},
        {EaseType::BackEaseOut, 0.25f, 1.1085f},         {EaseType::BackEaseOut, 0.5f, 1.375f},
        {EaseType::BackEaseOut, 0.75f, 1.1612f},         {EaseType::BounceEaseOut, 0.25f, 0.4727f},
        {EaseType::BounceEaseOut, 0.5f, 0.71875f},       {EaseType::BounceEaseOut, 0.75f, 0.9589f},
        {EaseType::BounceEaseOut, 1.0f, 1.0f},           {EaseType::ElasticEaseOut, 0.5f, 1.0221f},
        {EaseType::ElasticEaseIn, 1.0f, 1.0f},           {EaseType::ElasticEaseOut, 0.0f, 0.0f},
        {EaseType::ExponentialEaseIn, 1e-7f, 0.000977f}, {EaseType::ExponentialEaseOut, 0.999998f, 0.99902f},
    };
    for (const Case& c : cases) {
        // 1e-4 covers figures rounded to four decimals, yet is still tight enough to tell 0.000977
        // from 0 and 0.99902 from 1.
        EXPECT_NEAR(Easing::Interpolate(c.p, c.type), c.expected, 1e-4f)
            << "type " << static_cast<int>(c.type) << " at " << c.p;
    }
}

TEST(Easing, TypesOutsideTheTableEaseLinearly)
{
    // -1 and 31 lie directly outside the valid values 0 to 30, so an off-by-one in a range check
    // shows up here; 1000 is far outside. Linear easing hands 0.4 back unchanged, hence the exact
    // comparison.
    for (int value : {-1, 31, 1000}) {
        EXPECT_EQ(Easing::Interpolate(0.4f, static_cast<EaseType>(value)), 0.4f) << value;
    }
}

TEST(Easing, PiecewiseCurvesJoinAtTheirSplits)
{
    struct Split {
        float (*curve)(float);
        float at;
    };
    // The in-out curves change formula at the midpoint. BounceEaseOut is made of four pieces, so
    // it is listed three times, once for each border.
    const Split splits[] = {
        {Easing::QuadraticEaseInOut, 0.5f}, {Easing::CubicEaseInOut, 0.5f},
        {Easing::QuarticEaseInOut, 0.5f},   {Easing::QuinticEaseInOut, 0.5f},
        {Easing::CircularEaseInOut, 0.5f},  {Easing::ExponentialEaseInOut, 0.5f},
        {Easing::ElasticEaseInOut, 0.5f},   {Easing::BackEaseInOut, 0.5f},
        {Easing::BounceEaseInOut, 0.5f},    {Easing::BounceEaseOut, 4.0f / 11},
        {Easing::BounceEaseOut, 8.0f / 11}, {Easing::BounceEaseOut, 0.9f},
    };
    for (const Split& split : splits) {
        // nextafter gives the closest float below the split, which puts the two evaluations on
        // neighbouring inputs either side of the border. A gap between the pieces then shows as a
        // difference in value.
        const float before = split.curve(std::nextafter(split.at, 0.0f));
        // The tolerance can't be tightened freely: the circular curve is vertical at 0.5, so a
        // step of only 3e-8 in its input already moves its value by about 1.7e-4.
        EXPECT_NEAR(before, split.curve(split.at), 1e-3f) << "split at " << split.at;
    }
}

TEST(Easing, ExponentialEndsAreExactOnlyAtTheirEnds)
{
    // Zero is a special case: the formula 2^(10 * (p - 1)) would give 2^-10 there, not 0.
    EXPECT_EQ(Easing::ExponentialEaseIn(0.0f), 0.0f);
    // The smallest positive float must already take the formula, so the start has no tolerance
    // band: the value jumps from 0 to about 0.000977.
    EXPECT_NEAR(Easing::ExponentialEaseIn(std::numeric_limits<float>::denorm_min()), 0.000977f, 1e-6f);
    EXPECT_EQ(Easing::ExponentialEaseOut(1.0f), 1.0f);
    // Within a millionth of 1 counts as 1 and passes through unchanged.
    EXPECT_EQ(Easing::ExponentialEaseOut(0.9999995f), 0.9999995f);
    // Two millionths below 1 is outside the band that counts as 1, so the formula applies and
    // gives 1 - 2^-10, about 0.99902.
    EXPECT_NEAR(Easing::ExponentialEaseOut(0.999998f), 0.99902f, 1e-5f);
    EXPECT_EQ(Easing::ExponentialEaseInOut(0.0f), 0.0f);
    EXPECT_EQ(Easing::ExponentialEaseInOut(1.0f), 1.0f);
    // In the first half the value is 0.5 * 2^(20p - 10). With p = 0.001 the exponent is 0.02 - 10
    // = -9.98.
    EXPECT_NEAR(Easing::ExponentialEaseInOut(0.001f), 0.5f * std::exp2(-9.98f), 1e-7f);
}

TEST(Easing, TheElasticRateIsThirteenHalfTurns)
{
    // EXPECT_FLOAT_EQ allows a few units in the last place for the product, while the two
    // constants below must match their float literals exactly.
    EXPECT_FLOAT_EQ(13.0f * Easing::HALF_PI, 20.420353f);
    EXPECT_EQ(Easing::PI, 3.1415927f);
    EXPECT_EQ(Easing::HALF_PI, 1.5707964f);
}

TEST(Easing, TheDirectFormDoesNotClamp)
{
    // Clamping would be visible in these three results: they would be 1, 0 and 1 instead of 3.375,
    // 1 and 2.
    EXPECT_FLOAT_EQ(Easing::Interpolate(1.5f, EaseType::CubicEaseIn), 3.375f);
    EXPECT_FLOAT_EQ(Easing::Interpolate(-1.0f, EaseType::QuadraticEaseIn), 1.0f);
    EXPECT_FLOAT_EQ(Easing::Interpolate(2.0f, EaseType::Linear), 2.0f);
}

TEST(Easing, TimeDrivenFormStepsClampsAndWritesBack)
{
    struct Case {
        float start;
        float duration;
        float deltaTime;
        bool reverse;
        float expectedTime;
    };
    // Progress moves by deltaTime / duration, and reverse subtracts. First row: 0.3 - 0.1 / 0.5 =
    // 0.1. Second: 0.05 - 0.2 falls below 0 and is held at 0; likewise 0.9 + 0.2 is held at 1. In
    // the last row a negative deltaTime runs a forward ease backwards, 0.5 - 0.2 = 0.3.
    const Case cases[] = {
        {0.3f, 0.5f, 0.1f, true, 0.1f},  {0.05f, 0.5f, 0.1f, true, 0.0f},  {0.3f, 0.5f, 0.1f, false, 0.5f},
        {0.9f, 0.5f, 0.1f, false, 1.0f}, {0.0f, 2.0f, 0.5f, false, 0.25f}, {0.5f, 1.0f, -0.2f, false, 0.3f},
    };
    for (const Case& c : cases) {
        // A mutable copy, because the call writes the new progress back into its first argument.
        float time = c.start;
        const float eased =
            Easing::Interpolate(time, c.duration, c.deltaTime, c.reverse, EaseType::QuadraticEaseIn);
        EXPECT_NEAR(time, c.expectedTime, 1e-6f) << "from " << c.start;
        // The curve is applied to the progress after the step, so the first case returns 0.1
        // squared, not 0.3 squared.
        EXPECT_EQ(eased, Easing::QuadraticEaseIn(time));
    }
}

TEST(Easing, TimeDrivenFormDefaultsToLinearForward)
{
    float time = 0.2f;
    // Leaving out the last two arguments means forward and linear: 0.2 + 0.3 / 1 = 0.5, and the
    // eased value equals the stored progress.
    EXPECT_NEAR(Easing::Interpolate(time, 1.0f, 0.3f), 0.5f, 1e-6f);
    EXPECT_NEAR(time, 0.5f, 1e-6f);
}

TEST(Easing, ZeroDurationCompletesAtOnceAndZeroTimeStaysPut)
{
    float time = 0.25f;
    // Any elapsed time over a zero duration jumps to the end of the direction of travel: 1
    // forwards, 0 in reverse.
    EXPECT_EQ(Easing::Interpolate(time, 0.0f, 0.1f), 1.0f);
    EXPECT_EQ(time, 1.0f);
    time = 0.25f;
    EXPECT_EQ(Easing::Interpolate(time, 0.0f, 0.1f, true), 0.0f);
    EXPECT_EQ(time, 0.0f);
    time = 0.25f;
    // With no time elapsed either, a plain division would be 0 / 0 and store NaN in the caller's
    // progress; the value has to stay at 0.25 instead.
    EXPECT_EQ(Easing::Interpolate(time, 0.0f, 0.0f), 0.25f);
    EXPECT_EQ(time, 0.25f);
}

// One vocabulary: an Easer's curve and a tween's are the same value and the same numbers, both spellings.
TEST(Easing, EveryCurveIsTheEnginesOwnUnderBothSpellings)
{
    EXPECT_EQ(EaseType::QuadraticEaseIn, Engine::Ease::InQuad);
    EXPECT_EQ(EaseType::BounceEaseInOut, Engine::Ease::InOutBounce);
    // Pins the number as well as the name, because the loop below and the table above turn
    // integers into curves by casting.
    EXPECT_EQ(static_cast<int>(Engine::Ease::InOutBounce), 30);
    for (int curve = 0; curve <= 30; ++curve) {
        const auto type = static_cast<EaseType>(curve);
        for (float p : {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.95f, 1.0f}) {
            // The two functions take their arguments in opposite order. Results must match
            // exactly, not just closely.
            EXPECT_EQ(Easing::Interpolate(p, type), Engine::EaseValue(type, p)) << curve << " at " << p;
        }
        // Tweens clamp their progress, easers do not.
        EXPECT_EQ(Engine::EaseValue(type, 1.5f), Easing::Interpolate(1.0f, type)) << curve;
    }
    // Checks the engine's function that takes a curve by its short name against the free function
    // of the long name.
    EXPECT_EQ(Easing::BackEaseOut(0.25f), Engine::EaseCurve(Engine::Ease::OutBack, 0.25f));
}

} // namespace
