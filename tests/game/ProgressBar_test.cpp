/*
 * Checks that the bar's fill reaches from the left edge to the runner's position on the curve,
 * held between 0 and 1. The tests add the bar first, then build the level and compare the fill's
 * right anchor with the position.
 */
#include "game/ProgressBar.hpp"

#include "GameFixture.hpp"

using namespace Engine;

namespace {

class ProgressBarTest : public GameTest {
protected:
    void AddBar()
    {
        GameObject& bar = GameObject::Create("ProgressBar");
        bar.AddComponent<RectTransform>();
        GameObject& fillObject = GameObject::Create("Fill");
        fillObject.transform().SetParent(&bar.transform());
        fill = &fillObject.AddComponent<RectTransform>();
        // Neither horizontal anchor starts at 0, so the check for an empty bar passes only if the
        // component has written both.
        fill->anchorMin = {0.3f, 0};
        fill->anchorMax = {0.5f, 1};
        progress = &bar.AddComponent<ProgressBar>();
        progress->fill = fill;
    }

    RectTransform* fill = nullptr;
    ProgressBar* progress = nullptr;
};

TEST_F(ProgressBarTest, TheFillSpansFromTheLeftToTheRunnersShareOfTheCurve)
{
    AddBar();
    Build();
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0) << "empty before the start";
    GameManager::Instance().StartGame();
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        // Compared after every frame: a bar updated before the runner's move would lag a step
        // behind and fail here.
        ASSERT_FLOAT_EQ(fill->anchorMax.x, player->position) << "frame " << frame;
    }
    EXPECT_GT(progress->Shown(), 0.1f);
    runtime.RunFrames(600, 0.02f);
    ASSERT_TRUE(won->ActiveSelf());
    EXPECT_FLOAT_EQ(progress->Shown(), 1) << "full at the end, not past it";
}

TEST_F(ProgressBarTest, ARunnerBehindTheStartShowsAnEmptyBar)
{
    AddBar();
    Build();
    player->position = -0.05f;
    Frames(1);
    EXPECT_FLOAT_EQ(progress->Shown(), 0);
}

TEST_F(ProgressBarTest, WithoutAFillOrARunnerNothingFails)
{
    ProgressBar& alone = GameObject::Create("Bar").AddComponent<ProgressBar>();
    Frames(2);
    EXPECT_FLOAT_EQ(alone.Shown(), 0);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

} // namespace
