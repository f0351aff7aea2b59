/*
 * Feeds frames of chosen lengths to an FPS counter and checks its text and colour. The counter
 * keeps a smoothed frame time that starts at zero and closes a tenth of the gap to the newest
 * frame each time; the milliseconds, the rate and the colour band all follow from it. Expected
 * values therefore depend on how many frames have run, not only on their length.
 */
#include "debug/FPSCounter.hpp"

#include "platform/loop/Time.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/SetField.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

class FPSCounterTest : public RuntimeTest {
protected:
    FPSCounterTest()
    {
        SetField(counter, "fpsText", Ref<Text>(fps));
        SetField(counter, "levelNameText", Ref<Text>(levelName));
    }
    // The time scale is global, and one test sets it to 0.
    ~FPSCounterTest() override { Time::SetTimeScale(1); }

    static Text& Label(const char* name) { return GameObject::Create(name).AddComponent<Text>(); }

    Text& fps = Label("Fps");
    Text& levelName = Label("LevelName");
    FPSCounter& counter = GameObject::Create("Counter").AddComponent<FPSCounter>();
};

TEST_F(FPSCounterTest, ASteadySixtiethOfASecondSettlesAtSixtyInGreen)
{
    // After 200 frames the remaining gap is 0.9^200 of the start, far below the shown digits: 1000
    // / 60 gives 16.7 ms.
    runtime.RunFrames(200, 1.0f / 60);
    EXPECT_EQ(fps.text, "MS: 16.7\nFPS:  60");
    EXPECT_EQ(fps.color, FPSCounter::GreenColor);
}

TEST_F(FPSCounterTest, TheFirstFrameShowsATenthOfItsTime)
{
    // From zero, a tenth of 0.02 s is 0.002 s: 2.0 ms, or 500 frames a second.
    runtime.Frame(0.02f);
    EXPECT_EQ(fps.text, "MS: 2.0\nFPS:  500");
    EXPECT_EQ(fps.color, FPSCounter::GreenColor);
}

TEST_F(FPSCounterTest, TheRateBandsTurnAtTwentyFiveAndThirtyFive)
{
    struct Case {
        float rate;
        Color color;
    };
    // The lower bounds are inclusive: exactly 25 is already orange and exactly 35 already green.
    for (const Case& c : {Case{24.9f, FPSCounter::RedColor}, Case{25, FPSCounter::OrangeColor},
                          Case{34.9f, FPSCounter::OrangeColor}, Case{35, FPSCounter::GreenColor},
                          Case{10, FPSCounter::RedColor}}) {
        FPSCounter& fresh = GameObject::Create("Fresh").AddComponent<FPSCounter>();
        Text& label = Label("FreshFps");
        SetField(fresh, "fpsText", Ref<Text>(label));
        // The smoothed time whose rate is the case's, and frame lengths that lead the average there:
        // each frame closes a tenth of the gap, so a frame ten gaps long lands on it (to a few ulps).
        float target = 1 / c.rate;
        // Rounding can leave 1 / target slightly above the wanted rate; lengthening the time one
        // float step at a time brings it down to the rate or just below.
        while (1 / target > c.rate) {
            target = std::nextafter(target, 1.0f);
        }
        float average = 0;
        for (int frame = 0; frame < 8 && average != target; ++frame) {
            // For rate 25 the first frame is 0 + 0.04 * 10 = 0.4 s, and a tenth of that is the
            // target 0.04.
            float length = average + (target - average) * 10;
            // Float rounding may miss the target by a hair, so the length is nudged one
            // representable value at a time, within a limit, until the smoothed step hits it.
            for (int step = 0; step < 4096 && average + (length - average) * 0.1f != target; ++step) {
                length = std::nextafter(length, average + (length - average) * 0.1f < target ? 1.0f : 0.0f);
            }
            runtime.Frame(length);
            // Mirrors the counter's own smoothing; the two must use the same arithmetic or the
            // test loses track of the counter's average.
            average += (length - average) * 0.1f;
        }
        if (c.rate == std::round(c.rate)) {
            ASSERT_EQ(1 / average, c.rate) << "a boundary is met exactly";
        }
        EXPECT_EQ(label.color, c.color) << c.rate;
        runtime.DestroyImmediate(fresh.gameObject());
    }
}

TEST_F(FPSCounterTest, TheTimeScaleDoesNotChangeTheReading)
{
    runtime.RunFrames(100, 1.0f / 30);
    const std::string normal = fps.text;
    // At scale 0 scaled time stands still, so an unchanged reading shows that the counter uses
    // unscaled time.
    Time::SetTimeScale(0);
    runtime.RunFrames(50, 1.0f / 30);
    EXPECT_EQ(fps.text, normal);
    EXPECT_EQ(normal, "MS: 33.3\nFPS:  30");
    EXPECT_EQ(fps.color, FPSCounter::OrangeColor);
}

TEST_F(FPSCounterTest, NoTimeAtAllShowsNoRateRatherThanInfinity)
{
    // The average stays 0 and 1 / 0 would be infinite, so dashes take the rate's place.
    runtime.Frame(0);
    EXPECT_EQ(fps.text, "MS: 0.0\nFPS:  --");
    EXPECT_EQ(fps.color, FPSCounter::GreenColor);
}

TEST_F(FPSCounterTest, TheLevelNameGoesToItsLabelWhenThereIsOne)
{
    counter.UpdateLevelText("Level 4");
    EXPECT_EQ(levelName.text, "Level 4");
    counter.UpdateLevelText("");
    EXPECT_EQ(levelName.text, "");
    // With the label detached, the update must complete and leave the old label's empty text as it
    // is.
    SetField(counter, "levelNameText", Ref<Text>());
    counter.UpdateLevelText("Level 5");
    EXPECT_EQ(levelName.text, "");
}

} // namespace
