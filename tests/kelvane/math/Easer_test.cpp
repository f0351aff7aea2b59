/*
 * Drives an Easer step by step and checks its time, its eased value and whether Update reports it
 * as still running. Time is a share from 0 to 1: each update adds the elapsed seconds divided by
 * the duration, and the curve turns it into the value. The speed is kept apart from the stored
 * duration, so several cases write the field directly and watch when the new duration takes hold.
 */
#include "kelvane/math/Easer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using Kelvane::Easer;
using Kelvane::Easing::EaseType;

// Writes one serialised field by name, as a scene load does: past the setters.
template <class Value> void SetField(Easer& easer, const std::string& wanted, Value value)
{
    easer.Reflect([&](const char* name, auto& field) {
        // The visitor is instantiated for fields of different types, and the assignment must
        // compile only for the matching one. A wrong name or value type therefore changes nothing
        // and raises no error.
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, Value>) {
            if (name == wanted) {
                field = value;
            }
        }
    });
}

TEST(Easer, StartsIdleLinearOverOneSecond)
{
    const Easer easer;
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_EQ(easer.Duration(), 1.0f);
    EXPECT_EQ(easer.EaseType(), EaseType::Linear);
}

TEST(Easer, LinearOverTwoSecondsInFourHalfSecondSteps)
{
    Easer easer;
    easer.SetDuration(2.0f);
    const float expectedTimes[] = {0.25f, 0.5f, 0.75f, 1.0f};
    const bool expectedRunning[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i) {
        // Half a second of two adds 0.25, and the fourth step, which reaches 1, is the one that
        // returns false.
        EXPECT_EQ(easer.Update(0.5f), expectedRunning[i]) << "update " << i;
        EXPECT_FLOAT_EQ(easer.Time(), expectedTimes[i]) << "update " << i;
        EXPECT_EQ(easer.InterpolatedValue(), easer.Time()) << "update " << i;
    }
}

TEST(Easer, AFinishedEaseStaysAtItsEnd)
{
    Easer easer;
    easer.SetEaseType(EaseType::BounceEaseOut);
    // Overshoots the one second duration, so time must stop at 1 and not reach 1.5.
    EXPECT_FALSE(easer.Update(1.5f));
    const float finalValue = easer.InterpolatedValue();
    EXPECT_NEAR(finalValue, 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(easer.Update(0.25f));
        EXPECT_EQ(easer.Time(), 1.0f);
        EXPECT_EQ(easer.InterpolatedValue(), finalValue);
    }
}

TEST(Easer, EasesWithItsCurve)
{
    Easer easer;
    easer.SetEaseType(EaseType::QuadraticEaseIn);
    EXPECT_TRUE(easer.Update(0.5f));
    // The quadratic curve squares the time: 0.5 gives 0.25.
    EXPECT_FLOAT_EQ(easer.InterpolatedValue(), 0.25f);
    EXPECT_FLOAT_EQ(easer.Time(), 0.5f);
}

TEST(Easer, NegativeTimeRunsBackButNeverBelowZero)
{
    Easer easer;
    easer.Update(0.5f);
    EXPECT_TRUE(easer.Update(-0.25f));
    EXPECT_FLOAT_EQ(easer.Time(), 0.25f);
    // Running back to the start is not an end, so the result is still true.
    EXPECT_TRUE(easer.Update(-5.0f));
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);
}

TEST(Easer, ResetRewindsButKeepsTheSpeed)
{
    Easer easer;
    easer.SetDuration(4.0f);
    easer.Update(1.0f);
    easer.Reset();
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_EQ(easer.InterpolatedValue(), 0.0f);
    // A duration changed in the stored field (as the editor does) waits for the next Init.
    SetField(easer, "duration", 1.0f);
    EXPECT_EQ(easer.Duration(), 1.0f);
    // The speed still belongs to 4 seconds, so one second adds 0.25 and not 1.
    easer.Update(1.0f);
    EXPECT_FLOAT_EQ(easer.Time(), 0.25f);
    easer.Init();
    // Init takes up the 1 second duration and leaves time alone: 0.25 + 0.5 = 0.75.
    easer.Update(0.5f);
    EXPECT_FLOAT_EQ(easer.Time(), 0.75f);
}

TEST(Easer, AFreshEaserDerivesItsSpeedAtTheFirstUpdate)
{
    Easer easer;
    SetField(easer, "duration", 0.5f);
    // No speed exists yet, so the stored 0.5 seconds is used: 0.25 / 0.5 = 0.5.
    easer.Update(0.25f);
    EXPECT_FLOAT_EQ(easer.Time(), 0.5f);
}

TEST(Easer, WritingTheDurationChangesTheSpeedAtOnce)
{
    Easer easer;
    easer.Update(0.25f);
    easer.SetDuration(0.5f);
    easer.Update(0.25f);
    // The first step adds 0.25 at one second, the second adds 0.25 / 0.5 = 0.5.
    EXPECT_FLOAT_EQ(easer.Time(), 0.75f);
}

TEST(Easer, ZeroDurationCompletesOnAnyPositiveTimeAndIgnoresNoTime)
{
    Easer easer;
    easer.SetDuration(0.0f);
    // No time over no duration must leave the ease at its start rather than produce an undefined
    // number.
    EXPECT_TRUE(easer.Update(0.0f));
    EXPECT_EQ(easer.Time(), 0.0f);
    EXPECT_FALSE(easer.Update(0.001f));
    EXPECT_EQ(easer.Time(), 1.0f);
    EXPECT_FALSE(easer.Update(0.0f));
    EXPECT_EQ(easer.Time(), 1.0f);
}

TEST(Easer, ReflectListsTheSerialisedFieldsInOrder)
{
    Easer easer;
    std::vector<std::string> names;
    easer.Reflect([&](const char* name, auto&) { names.emplace_back(name); });
    EXPECT_EQ(names, (std::vector<std::string>{"time", "duration", "easeType"}));
}

TEST(Easer, ReflectedFieldsAreTheEasersOwn)
{
    Easer easer;
    SetField(easer, "easeType", EaseType::CubicEaseIn);
    SetField(easer, "time", 0.5f);
    EXPECT_EQ(easer.EaseType(), EaseType::CubicEaseIn);
    EXPECT_EQ(easer.Time(), 0.5f);
    // A step of zero keeps time at the loaded 0.5 and evaluates the cubic there: 0.5 cubed is
    // 0.125.
    easer.Update(0.0f);
    EXPECT_FLOAT_EQ(easer.InterpolatedValue(), 0.125f);
}

} // namespace
