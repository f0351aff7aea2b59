// The leg gauge of the shipped scene: its marker follows the runner's leg position across the bar, with the
// centre mark at the neutral pose and the neutral band exactly what a neutral gate accepts.
#include "game/LegGauge.hpp"

#include "game/GameManager.hpp"
#include "platform/scene/SceneManager.hpp"
#include "support/ShippedAssetsFixture.hpp"

#include <cmath>

using namespace Engine;

namespace {

// Sets the runner's leg position directly, runs a frame and reads where the gauge puts its marker.
// The constructor loads the scene, finds the gauge and runs one frame; ShownAt() does the rest of
// the work for both tests. The gauge may be null after construction, so each test checks it before
// use.
class ShippedLegGaugeTest : public ShippedAssetsTest {
protected:
    ShippedLegGaugeTest()
    {
        EXPECT_TRUE(SceneManager::LoadSceneNow(0));
        gauge = scene().FindFirstObjectByType<LegGauge>();
        Frames(1);
    }

    Player& Runner() { return *GameManager::Instance().player; }

    /// The marker's share after a frame with the legs at `legPosition`.
    float ShownAt(float legPosition)
    {
        // The frame is what carries the value to the gauge, so share and colour are read after it.
        Runner().currentDelta = legPosition;
        Frames(1);
        return gauge->Shown();
    }

    LegGauge* gauge = nullptr;
};

TEST_F(ShippedLegGaugeTest, TheMarkerSitsOnTheCentreMarkAtZeroAndAtTheEndsAtTheOffset)
{
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(gauge->marker && gauge->centre && gauge->neutralBand);
    const float offset = Runner().offset;
    ASSERT_GT(offset, 0);
    EXPECT_FLOAT_EQ(ShownAt(0), gauge->centre->anchorMin.x);
    EXPECT_FLOAT_EQ(gauge->centre->anchorMin.x, 0.5f);
    // The share is 0.5 + legs / (2 * offset): -offset gives 0, half the offset gives 0.75 and the
    // full offset 1.
    EXPECT_FLOAT_EQ(ShownAt(-offset), 0);
    EXPECT_FLOAT_EQ(ShownAt(offset), 1);
    EXPECT_FLOAT_EQ(ShownAt(offset / 2), 0.75f) << "the same scale all along";
    EXPECT_FLOAT_EQ(gauge->marker->anchorMin.x, gauge->marker->anchorMax.x) << "a marker, not a span";
}

TEST_F(ShippedLegGaugeTest, TheMarkerIsInTheNeutralBandExactlyWhenANeutralGateAcceptsTheLegs)
{
    ASSERT_NE(gauge, nullptr);
    const float tolerance = Runner().tolerance;
    const float offset = Runner().offset;
    const RectTransform& band = *gauge->neutralBand;
    // The tolerance itself is still accepted and 0.001 more is not, on both sides, so a band drawn
    // slightly too wide or narrow fails.
    for (const float legPosition : {0.0f, tolerance * 0.5f, tolerance, -tolerance, (tolerance + 0.001f),
                                    -(tolerance + 0.001f), tolerance * 1.5f, -offset, offset}) {
        const float shown = ShownAt(legPosition);
        const bool inBand = shown >= band.anchorMin.x && shown <= band.anchorMax.x;
        EXPECT_EQ(inBand, std::abs(legPosition) <= tolerance) << "legs at " << legPosition;
    }
    EXPECT_EQ(ShownAt(0), 0.5f);
    EXPECT_EQ(gauge->marker->GetComponent<Image>()->color, gauge->neutralColor);
    // Called for its frame alone; the share it returns is not needed for the colour check.
    ShownAt(-offset);
    EXPECT_EQ(gauge->marker->GetComponent<Image>()->color, gauge->closedColor);
    ShownAt(offset);
    EXPECT_EQ(gauge->marker->GetComponent<Image>()->color, gauge->spreadColor);
    // Halfway is outside the neutral band and short of the end, so the fourth colour applies.
    ShownAt(0.5f * offset);
    EXPECT_EQ(gauge->marker->GetComponent<Image>()->color, gauge->betweenColor);
}

} // namespace
