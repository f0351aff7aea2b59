/*
 * Drives a slider from code and through pointer events, checking its clamping, rounding,
 * notifications and mapping of position to value.
 */
#include "platform/ui/Slider.hpp"

#include "UiFixture.hpp"

using namespace Engine;

TEST_F(UiTest, ASliderClampsAndRaisesOnlyRealChanges)
{
    Slider& slider = GameObject::Create("slider").AddComponent<Slider>();
    slider.minValue = -1;
    slider.maxValue = 3;
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float value) { seen.push_back(value); });
    slider.SetValue(1.5f);
    slider.SetValue(1.5f);
    slider.SetValue(9);
    slider.SetValue(-4);
    slider.SetValueWithoutNotify(2);
    // The repeated 1.5 is silent, 9 is clamped to 3 and -4 to -1, and the quiet change to 2 is
    // missing.
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 3, -1}));
    EXPECT_FLOAT_EQ(slider.Value(), 2);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.75f);
    slider.wholeNumbers = true;
    slider.SetValue(0.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 0);
    // Halfway through the range is -1 + 0.5 * 4 = 1.
    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.Value(), 1);
}

TEST_F(UiTest, ASliderFollowsThePointerAlongItsRectangle)
{
    GameObject& object = Panel("slider", {100, 100, 400, 40}, nullptr, false);
    Slider& slider = object.AddComponent<Slider>();
    slider.maxValue = 2;
    // x = 200 is a quarter of the way from 100 to 500, hence 0.25 * 2 = 0.5.
    events().PointerDown(0, {200, 120});
    Frames(1);
    EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
    events().PointerMove(0, {450, 120});
    Frames(1);
    EXPECT_FLOAT_EQ(slider.Value(), 1.75f);
    events().PointerMove(0, {900, 120});
    Frames(1);
    EXPECT_FLOAT_EQ(slider.Value(), 2) << "past the end";
    slider.direction = Slider::Direction::RightToLeft;
    // x = 400 is three quarters along, so one quarter when counted from the right.
    events().PointerMove(0, {400, 120});
    Frames(1);
    EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
    slider.interactable = false;
    // Counted from the right, x = 100 would give 2, so an unchanged 0.5 shows that the move was
    // ignored.
    events().PointerMove(0, {100, 120});
    events().PointerUp(0, {100, 120});
    Frames(1);
    EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
}
