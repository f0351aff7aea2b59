/*
 * Checks the frame length chosen for a target rate and vsync setting, and the time a pacer reports
 * for its first two frames.
 */
#include "host/desktop/FramePacer.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(FramePacerTest, FrameLengthFollowsTheTargetRate)
{
    struct Case {
        int target;
        bool vsync;
        double seconds;
        bool wantsVsync;
    };
    // A positive target gives 1/target with or without vsync, and does not want vsync. Zero and -1
    // both mean no target: 1/60, or 1/240 when vsync is on.
    const Case cases[] = {
        {30, false, 1.0 / 30, false}, {30, true, 1.0 / 30, false}, {120, false, 1.0 / 120, false},
        {-1, false, 1.0 / 60, true},  {-1, true, 1.0 / 240, true}, {0, false, 1.0 / 60, true},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FramePacer::FrameSeconds(c.target, c.vsync), c.seconds)
            << c.target << " " << c.vsync;
        EXPECT_EQ(FramePacer::WantsVsync(c.target), c.wantsVsync) << c.target;
    }
}

TEST(FramePacerTest, FirstFrameLastsASixtiethThenTheMeasuredTime)
{
    FramePacer pacer;
    EXPECT_FLOAT_EQ(pacer.BeginFrame(), 1.0f / 60);
    const float second = pacer.BeginFrame();
    // A real elapsed time, so the bounds are loose enough for a stalled machine.
    EXPECT_GE(second, 0.0f);
    EXPECT_LT(second, 5.0f);
}

} // namespace
