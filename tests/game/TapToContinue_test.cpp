// After the end of a level a tap anywhere continues, once the end panel has been up a moment.
#include "game/TapToContinue.hpp"

#include "game/AutoplayBot.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/ShippedAssetsFixture.hpp"

using namespace Engine;

namespace {

class TapToContinueTest : public RuntimeTest {
protected:
    // Builds the panel under a canvas, counts its continues and hides it again, so each test
    // begins with a hidden panel and decides itself when showing it starts the arming time.
    TapToContinueTest()
    {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        panel = &GameObject::Create("EndPanel");
        panel->transform().SetParent(&canvas.transform());
        panel->AddComponent<RectTransform>().StretchToParent();
        panel->AddComponent<Image>();
        // A picture on the panel with no tap handler of its own, like the end panels' button.
        GameObject& picture = GameObject::Create("Button");
        picture.transform().SetParent(&panel->transform());
        auto& rect = picture.AddComponent<RectTransform>();
        // The picture lies over the middle of the panel, so a tap at the centre meets it first and
        // still has to reach the panel's handler.
        rect.sizeDelta = {300, 100};
        picture.AddComponent<Image>();
        tap = &panel->AddComponent<TapToContinue>();
        tap->OnContinue.AddListener([this] { ++continued; });
        panel->SetActive(false);
        Frames(1);
    }

    // Presses and releases at one point, then runs a frame, so each tap also moves the arming time
    // on by one frame.
    void Tap(Vector2 at)
    {
        auto& input = runtime.GetService<EventSystem>();
        input.PointerDown(0, at);
        input.PointerUp(0, at);
        Frames(1);
    }

    GameObject* panel;
    TapToContinue* tap;
    int continued = 0;
};

TEST_F(TapToContinueTest, ATapAnywhereOnThePanelContinuesOnceItIsArmed)
{
    tap->armSeconds = 0.5f;
    panel->SetActive(true);
    Tap({540, 960});
    EXPECT_EQ(continued, 0) << "a tap in the first half second is the last one meant for steering";
    // 30 frames of 1/60 s and the one inside Tap together pass the half second.
    Frames(30);
    EXPECT_TRUE(tap->Armed());
    // The first point falls on the picture, the others close to the edges of the panel.
    const Vector2 anywhere[] = {{540, 960}, {2, 2}, {1077, 1917}, {3, 1900}};
    for (const Vector2 at : anywhere) {
        Tap(at);
    }
    EXPECT_EQ(continued, 4);
}

TEST_F(TapToContinueTest, APressThatEndsElsewhereOrAHiddenPanelDoesNotContinue)
{
    // With no arming time, only the hidden panel or the place of the release can hold a tap back.
    tap->armSeconds = 0;
    Tap({540, 960});
    EXPECT_EQ(continued, 0) << "hidden";
    panel->SetActive(true);
    Frames(1);
    auto& input = runtime.GetService<EventSystem>();
    input.PointerDown(0, {540, 960});
    // The press lands on the panel but the release at x -50 does not, so the pair is no tap.
    input.PointerUp(0, {-50, 960});
    Frames(1);
    EXPECT_EQ(continued, 0) << "released off the screen";
}

TEST_F(TapToContinueTest, ShowingThePanelAgainArmsItAgain)
{
    tap->armSeconds = 0.5f;
    panel->SetActive(true);
    Frames(40);
    // The 40 frames have already armed the panel. Showing it again must restart the half second,
    // or the tap right after would continue.
    panel->SetActive(false);
    panel->SetActive(true);
    Tap({540, 960});
    EXPECT_EQ(continued, 0);
}

class ShippedEndPanelTest : public ShippedAssetsTest {
protected:
    ShippedEndPanelTest() { EXPECT_TRUE(SceneManager::LoadSceneNow(0)); }

    // Plays for at most 90 s at 60 frames a second and returns Playing if the level has not ended
    // by then. Without `steer` the bot thinks only until it has started the run, and the runner
    // then goes on unsteered.
    AutoplayBot::Result PlayToTheEnd(bool steer)
    {
        AutoplayBot bot;
        for (int frame = 0; frame < 60 * 90; ++frame) {
            if (steer || !bot.Started()) {
                bot.Think();
            }
            Frames(1);
            if (bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing) {
                bot.Think();
                return bot.GetResult();
            }
        }
        return AutoplayBot::Result::Playing;
    }

    // Keeps the end-of-level reports in memory instead of writing them to a file.
    AnalyticsRecorder analytics;
};

TEST_F(ShippedEndPanelTest, AfterAWinATapInACornerPlaysTheNextLevel)
{
    ASSERT_EQ(PlayToTheEnd(true), AutoplayBot::Result::Won);
    // Just over half a second, so the panel is armed before the tap.
    Frames(31);
    auto& input = runtime.GetService<EventSystem>();
    // Neither the pointer nor the place is special: a pointer other than 0, in a corner away from
    // the button, has to do.
    input.PointerDown(3, {4, 4});
    input.PointerUp(3, {4, 4});
    Frames(2);
    EXPECT_EQ(GameManager::Instance().BuiltProgress().LevelNumber(), 2);
    // The win has moved the counter to 1, which is level number 2 and template index 1; the
    // template names count from 1.
    EXPECT_EQ(SceneManager::TemplateNameOf(*GameManager::Instance().BuiltTemplate()), "levels/Level02");
}

TEST_F(ShippedEndPanelTest, EachEndPanelIsOneTapTargetOverTheWholeScreen)
{
    const GameManager& manager = GameManager::Instance();
    for (const GameObject* panel : {manager.wonPanel.Get(), manager.lostPanel.Get()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(panel->GetComponent<TapToContinue>(), nullptr) << panel->Name();
        const Rect rect = panel->GetComponent<RectTransform>()->ScreenRect();
        // A tap outside the panel's rectangle would not reach its handler, so the rectangle has to
        // match the screen in both directions.
        EXPECT_FLOAT_EQ(rect.width, static_cast<float>(Screen::Width())) << panel->Name();
        EXPECT_FLOAT_EQ(rect.height, static_cast<float>(Screen::Height())) << panel->Name();
    }
}

} // namespace
