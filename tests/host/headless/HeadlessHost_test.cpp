/*
 * Checks that the headless host steps a runtime in frames of fixed length until a callback returns
 * false, and that it refuses a run without one.
 */
#include "host/headless/HeadlessHost.hpp"

#include "platform/core/Errors.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/loop/Time.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(HeadlessHostTest, RunsFramesOfItsLengthOnTheGivenRuntimeUntilAskedToStop)
{
    Runtime runtime;
    HeadlessHost host(720, 1280, 0.05f);
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    int asked = 0;
    // The callback returns true for 1, 2 and 3 and false at 4, so four frames of 0.05 s make 0.2
    // s.
    EXPECT_EQ(host.Run(runtime, [&] { return ++asked < 4; }), 4);
    EXPECT_EQ(asked, 4) << "asked after every frame";
    EXPECT_NEAR(Time::UnscaledTime(), 0.2f, 1e-5f);
    EXPECT_EQ(host.Run(runtime, [] { return false; }), 1) << "a run makes at least one frame";
    // The screen size is static state and would carry over into later tests.
    Screen::SetSize(1080, 1920);
}

TEST(HeadlessHostTest, ARunThatNothingCanStopIsRefused)
{
    Runtime runtime;
    HeadlessHost host;
    EXPECT_THROW(host.Run(runtime, nullptr), ArgumentError);
    EXPECT_EQ(Time::UnscaledTime(), 0.0f);
}

} // namespace
