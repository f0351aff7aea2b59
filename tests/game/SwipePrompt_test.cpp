/*
 * Checks that the prompt's label is off until Show, pulses in strength while it is up, and goes
 * off after `seconds` or at Hide. The fixture runs one frame after adding the component, and the
 * tests count time in frames of 1/60 s.
 */
#include "game/SwipePrompt.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Time.hpp"
#include "platform/ui/Text.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

namespace {

class SwipePromptTest : public RuntimeTest {
protected:
    SwipePromptTest()
    {
        GameObject& object = GameObject::Create("SwipePrompt");
        label = &object.AddComponent<Text>();
        // An alpha below 1 lets the pulse test tell a share of the label's own strength from an
        // absolute value.
        label->color = {1, 0.9f, 0.3f, 0.8f};
        prompt = &object.AddComponent<SwipePrompt>();
        Frames(1);
    }

    Text* label;
    SwipePrompt* prompt;
};

TEST_F(SwipePromptTest, HiddenUntilShownThenGoneAfterItsTime)
{
    EXPECT_FALSE(label->Enabled());
    prompt->seconds = 1;
    prompt->Show();
    EXPECT_TRUE(label->Enabled());
    Frames(54);
    EXPECT_TRUE(label->Enabled()) << "0.9 s in";
    Frames(12);
    EXPECT_FALSE(label->Enabled()) << "1.1 s in";
    EXPECT_FALSE(prompt->Showing());
}

TEST_F(SwipePromptTest, AnotherThrowBackStartsItsTimeAgainAndHideTakesItDownAtOnce)
{
    prompt->seconds = 1;
    prompt->Show();
    Frames(48);
    prompt->Show();
    Frames(48);
    EXPECT_TRUE(label->Enabled()) << "1.6 s after the first, 0.8 s after the second";
    prompt->Hide();
    EXPECT_FALSE(label->Enabled());
    prompt->Hide();
    EXPECT_FALSE(prompt->Showing());
}

TEST_F(SwipePromptTest, ItPulsesBetweenSixtyPercentAndItsFullStrength)
{
    prompt->seconds = 10;
    prompt->pulseRate = 1;
    prompt->Show();
    float lowest = 1, highest = 0;
    // Two seconds, long enough for the alpha to pass both ends of its swing.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        lowest = std::min(lowest, label->color.a);
        highest = std::max(highest, label->color.a);
    }
    EXPECT_NEAR(lowest, 0.8f * 0.6f, 0.01f);
    EXPECT_NEAR(highest, 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(label->color.r, 1);

    // The pulse has changed the label's alpha by now. Showing it again must start from the
    // original 0.8, not from wherever the pulse stopped.
    prompt->Hide();
    prompt->pulseRate = 0;
    prompt->Show();
    Frames(20);
    EXPECT_FLOAT_EQ(label->color.a, 0.8f) << "steady without a pulse, from its own strength";
}

} // namespace
