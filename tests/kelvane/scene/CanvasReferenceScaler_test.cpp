/*
 * Checks that a CanvasReferenceScaler, once added, sets up the CanvasScaler on the same object:
 * scaling mode, match value and a reference resolution whose width follows the screen's aspect. A
 * canvas without a CanvasScaler is left alone.
 */
#include "kelvane/attributes/FieldMarker.hpp"
#include "kelvane/scene/CanvasReferenceScaler.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <type_traits>
#include <vector>

using namespace Engine;
using Kelvane::CanvasReferenceScaler;

struct ScreenCase {
    int width;
    int height;
    float referenceWidth;
};

class CanvasReferenceScalerTest : public RuntimeTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasReferenceScalerTest, TheReferenceWidensWithTheScreensAspect)
{
    const ScreenCase c = GetParam();
    // Set before the component is added, as the results are read straight afterwards with no frame
    // in between.
    Screen::SetSize(c.width, c.height);
    auto& canvas = GameObject::Create("Canvas");
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    // Starts away from 0 so that the last check proves the component wrote the value.
    scaler.matchWidthOrHeight = 0.7f;
    canvas.AddComponent<CanvasReferenceScaler>();
    EXPECT_NEAR(scaler.referenceResolution.x, c.referenceWidth, 0.01f);
    EXPECT_FLOAT_EQ(scaler.referenceResolution.y, 2048);
    EXPECT_EQ(scaler.uiScaleMode, CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, 0);
}

// The widths are proportional to width / height: 1080 / 1920 = 0.5625 gives 1870.94 and 1536 /
// 2048 = 0.75 gives 2494.59, each about 3326.1 times the aspect.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasReferenceScalerTest,
                         ::testing::Values(ScreenCase{1080, 2340, 1535.13f}, ScreenCase{1080, 1920, 1870.94f},
                                           ScreenCase{1536, 2048, 2494.59f},
                                           ScreenCase{1125, 2436, 1536.08f}));

using CanvasReferenceScalerAloneTest = RuntimeTest;

TEST_F(CanvasReferenceScalerAloneTest, WithoutACanvasScalerNothingHappensAndNothingIsReported)
{
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<CanvasReferenceScaler>();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(CanvasReferenceScalerMarkers, TheReferenceResolutionCarriesATitleHeading)
{
    std::vector<std::string> headings;
    Kelvane::VisitFieldMarkers<CanvasReferenceScaler>([&](std::string_view field, const auto& marker) {
        // Decided at compile time, so Name and IsTitle need to exist only on the heading marker.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(marker)>, Kelvane::CustomHeaderAttribute>) {
            headings.push_back(std::string(field) + ": " + marker.Name() +
                               (marker.IsTitle() ? " (title)" : ""));
        }
    });
    EXPECT_EQ(headings, std::vector<std::string>{"mainReferenceResolution: Canvas Reference Setup (title)"});
}
