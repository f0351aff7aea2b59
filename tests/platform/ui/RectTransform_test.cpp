/*
 * Checks how anchors, pivot, position and size combine into a screen rectangle, and that a root
 * canvas ignores its own fields. The placement rows read ScreenRect directly, while the canvas
 * test also sends raycasts through the event system. Coordinates grow upwards from the bottom-left
 * corner.
 */
#include "platform/ui/RectTransform.hpp"

#include "UiFixture.hpp"

using namespace Engine;

namespace {

struct RectCase {
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    Rect expected;
};

} // namespace

TEST_F(UiTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent)
{
    // The parent covers (100, 200) to (500, 1000) on the screen.
    GameObject& parent = Panel("parent", {100, 200, 400, 800});
    // The size is the anchor span plus sizeDelta, and the pivot point sits at the anchors plus
    // anchoredPosition. In the margins row the width is 400 - 20 = 380, centred on x = 300, so it
    // starts at 110. In the top row the upper edge is 1000 - 10 = 990, and a height of 100 puts
    // the bottom at 890.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}, {250, 570, 100, 60}},
        {"centred and moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {100, 60},
         {260, 550, 100, 60}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {105, 205, 50, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {450, 950, 50, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 220, 380, 760}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 100}, {100, 890, 400, 100}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {100, 200, 200, 800}},
    };
    for (const RectCase& c : cases) {
        GameObject& child = GameObject::Create(c.name);
        child.transform().SetParent(&parent.transform());
        auto& rect = child.AddComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.anchoredPosition;
        rect.sizeDelta = c.sizeDelta;
        const Rect r = rect.ScreenRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.name;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.name;
    }
}

TEST_F(UiTest, ARootCanvasCoversTheScreenWhateverItsFields)
{
    auto* rect = canvasObject->GetComponent<RectTransform>();
    rect->sizeDelta = {3, 3};
    rect->anchoredPosition = {40, 40};
    const Rect r = rect->ScreenRect();
    EXPECT_EQ(r.Min(), Vector2(0, 0));
    EXPECT_EQ(r.Max(), Vector2(1080, 1920));

    // A full-screen panel catches a touch on the screen's very corner.
    GameObject& panel = Panel("panel", {0, 0, 0, 0});
    // The panel is created with zero size, so its hits come from the stretch. Both extreme corners
    // count as inside, while x = 1081 is one pixel out.
    panel.GetComponent<RectTransform>()->StretchToParent();
    EXPECT_EQ(events().Raycast({1080, 1920}), &panel);
    EXPECT_EQ(events().Raycast({0, 0}), &panel);
    EXPECT_EQ(events().Raycast({1081, 5}), nullptr);
}
