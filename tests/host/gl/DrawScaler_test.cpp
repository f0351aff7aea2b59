// The page's drawing scale: capped at x2, stepping down while frames run long and back up only after a
// run of fast windows, more slowly after a step up that did not hold.
#include "host/gl/DrawScaler.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

constexpr double Target = 1.0 / 60;

/// Feeds `windows` windows of frames `share` times the target long; the number of changes.
int Feed(DrawScaler& scaler, int windows, double share, int windowFrames = 30)
{
    int changes = 0;
    for (int i = 0; i < windows * windowFrames; ++i) {
        changes += scaler.Painted(Target * share, Target) ? 1 : 0;
    }
    return changes;
}

TEST(DrawScaler, TheRatioIsCappedAtTwoAndNeverBelowOnePixelPerCssPixel)
{
    const DrawScaler scaler;
    EXPECT_EQ(scaler.Ratio(1), 1);
    EXPECT_EQ(scaler.Ratio(2), 2);
    EXPECT_EQ(scaler.Ratio(3), 2);
    EXPECT_EQ(scaler.Ratio(0.75), 0.75);
}

TEST(DrawScaler, SlowWindowsStepDownOneAtATimeWithASettlingWindowBetween)
{
    DrawScaler scaler;
    EXPECT_EQ(Feed(scaler, 1, 1.0), 0);
    EXPECT_EQ(Feed(scaler, 1, 2.0), 1);
    EXPECT_EQ(scaler.Step(), 1u);
    EXPECT_DOUBLE_EQ(scaler.Ratio(3), 2 * 0.85);
    EXPECT_EQ(Feed(scaler, 1, 2.0), 0) << "the window after a change settles";
    EXPECT_EQ(Feed(scaler, 20, 2.0), 3) << "then down to the last step, and no further";
    EXPECT_EQ(scaler.Step(), DrawScaler::Steps.size() - 1);
    EXPECT_DOUBLE_EQ(scaler.Ratio(3), 1.0) << "half of x2";
    EXPECT_DOUBLE_EQ(scaler.Ratio(1.5), 1.0) << "not below one pixel per CSS pixel";
}

TEST(DrawScaler, FastWindowsStepBackUpOnlyInARunAndMoreSlowlyAfterAFailedStepUp)
{
    DrawScaler scaler;
    Feed(scaler, 2, 2.0);
    ASSERT_EQ(scaler.Step(), 1u);
    EXPECT_EQ(Feed(scaler, 2, 1.0), 0);
    EXPECT_EQ(Feed(scaler, 1, 1.2), 0) << "a middling window breaks the run";
    EXPECT_EQ(Feed(scaler, 2, 1.0), 0);
    EXPECT_EQ(Feed(scaler, 1, 1.0), 1) << "three fast windows in a row";
    EXPECT_EQ(scaler.Step(), 0u);
    // The full scale is too slow again: down, and the next step up needs six fast windows.
    Feed(scaler, 1, 1.0);
    EXPECT_EQ(Feed(scaler, 1, 2.0), 1);
    Feed(scaler, 1, 1.0);
    EXPECT_EQ(Feed(scaler, 5, 1.0), 0);
    EXPECT_EQ(Feed(scaler, 1, 1.0), 1);
}

TEST(DrawScaler, FramesOfNoLengthAreIgnored)
{
    DrawScaler scaler;
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(scaler.Painted(0, Target));
        EXPECT_FALSE(scaler.Painted(1, 0));
    }
    EXPECT_EQ(scaler.Step(), 0u);
}

} // namespace
