/*
 * Checks the scale factor on its own for a table of modes, then through a whole canvas. The first
 * test asks a scaler directly about a given screen size. The second lets the canvas take its
 * factor from the scaler and follows it into the screen rectangle of a child.
 */
#include "platform/ui/CanvasScaler.hpp"

#include "UiFixture.hpp"

#include <cmath>

using namespace Engine;

namespace {

struct ScaleCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    Vector2 reference;
    float blend;
    Vector2 screen;
    float expected;
};

} // namespace

TEST_F(UiTest, ScaleFactorFollowsModeAndMatch)
{
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    // For 800 x 600 shown on 1600 x 600 the width ratio is 2 and the height ratio 1. A blend of
    // 0.5 gives 2^0.5, about 1.414, not the plain mean 1.5. Expand takes the smaller ratio and
    // Shrink the larger. A reference width of zero gives 1 instead of dividing by it.
    const ScaleCase cases[] = {
        {"constant pixel size",
         Mode::ConstantPixelSize,
         Match::MatchWidthOrHeight,
         {800, 600},
         0,
         {1600, 600},
         2.5f},
        {"half the reference",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         {1080, 1920},
         0,
         {540, 960},
         0.5f},
        {"match width", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, {800, 600}, 0, {1600, 600}, 2},
        {"match height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, {800, 600}, 1, {1600, 600}, 1},
        {"halfway on a log scale",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         {800, 600},
         0.5f,
         {1600, 600},
         std::sqrt(2.0f)},
        {"blend past 1 is 1",
         Mode::ScaleWithScreenSize,
         Match::MatchWidthOrHeight,
         {800, 600},
         3,
         {1600, 600},
         1},
        {"expand", Mode::ScaleWithScreenSize, Match::Expand, {800, 600}, 0, {1600, 600}, 1},
        {"shrink", Mode::ScaleWithScreenSize, Match::Shrink, {800, 600}, 0, {1600, 600}, 2},
        {"zero reference", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, {0, 600}, 0, {1600, 600}, 1},
        {"physical size",
         Mode::ConstantPhysicalSize,
         Match::MatchWidthOrHeight,
         {800, 600},
         0,
         {1600, 600},
         1},
    };
    for (const ScaleCase& c : cases) {
        CanvasScaler& scaler = GameObject::Create("canvas").AddComponent<CanvasScaler>();
        scaler.uiScaleMode = c.mode;
        scaler.screenMatchMode = c.match;
        scaler.referenceResolution = c.reference;
        scaler.matchWidthOrHeight = c.blend;
        // Set in all cases, but just the constant pixel size row expects it back; the others show
        // that their modes ignore it.
        scaler.scaleFactor = 2.5f;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5f) << c.name;
    }
}

TEST_F(UiTest, ACanvasScalerSizesTheLayoutInCanvasUnits)
{
    // A 1080 x 1920 screen laid out for 540 x 960: two pixels per canvas unit.
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {540, 960};
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);

    GameObject& button = GameObject::Create("button");
    button.transform().SetParent(&canvasObject->transform());
    auto& rect = button.AddComponent<RectTransform>();
    rect.sizeDelta = {100, 50};
    rect.anchoredPosition = {10, -20};
    const Rect onScreen = rect.ScreenRect();
    EXPECT_FLOAT_EQ(onScreen.width, 200);
    EXPECT_FLOAT_EQ(onScreen.height, 100);
    // The anchor is the screen's centre, 540 by 960. The offset doubles to 20 and -40, and half
    // the doubled size is taken off to reach the corner: 460 and 870.
    EXPECT_FLOAT_EQ(onScreen.x, 540 + 20 - 100);
    EXPECT_FLOAT_EQ(onScreen.y, 960 - 40 - 50);
    // The size stays in canvas units, whatever the scale.
    EXPECT_EQ(rect.Size(), Vector2(100, 50));

    Screen::SetSize(540, 960);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1) << "read from the screen each time";
    EXPECT_FLOAT_EQ(rect.ScreenRect().width, 100);
}
