/*
 * Sends presses and releases to a button and counts clicks: both must land on it while it is
 * interactable and enabled.
 */
#include "platform/ui/Button.hpp"

#include "UiFixture.hpp"

using namespace Engine;

TEST_F(UiTest, AButtonClicksOnPressAndReleaseOverIt)
{
    GameObject& object = Panel("retry", {100, 100, 200, 100}, nullptr, false);
    Button& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // Input waits in a queue until a frame routes it, so the tap runs one before the count is
    // read.
    auto tap = [&](Vector2 down, Vector2 up) {
        events().PointerDown(0, down);
        events().PointerUp(0, up);
        Frames(1);
    };
    tap({150, 150}, {160, 140});
    EXPECT_EQ(clicks, 1);
    tap({150, 150}, {500, 500});
    EXPECT_EQ(clicks, 1) << "released elsewhere";
    tap({500, 500}, {150, 150});
    EXPECT_EQ(clicks, 1) << "pressed elsewhere";
    button.interactable = false;
    tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 1) << "not interactable";
    button.interactable = true;
    button.SetEnabled(false);
    tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 1) << "disabled";
    button.SetEnabled(true);
    // Clicks work again once both switches are back on.
    tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 2);
}
