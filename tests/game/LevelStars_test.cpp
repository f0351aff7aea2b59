// Stars and settings: what a run earns, kept beside the level counter (never touching it) and read back
// after the store is closed and opened again, as after a restart; the pause screen and its switches.
#include "game/GameManager.hpp"
#include "game/GameSettings.hpp"
#include "game/LevelProgress.hpp"
#include "game/LevelStars.hpp"
#include "game/PauseMenu.hpp"
#include "game/RunFeedback.hpp"
#include "platform/core/AppEvents.hpp"
#include "platform/loop/Time.hpp"
#include "platform/services/Haptics.hpp"
#include "platform/services/Sound.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Rect.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/ShippedAssetsFixture.hpp"

#include <gtest/gtest.h>

using namespace Engine;

TEST(LevelStars, AWinEarnsOneStarNoThrowBackASecondAndEveryGatePerfectTheThird)
{
    struct Case {
        LevelStars::Run run;
        int stars;
    };
    // The stars build on each other: two throw-backs leave one star even with every gate perfect.
    // A win on a level without gates earns all three, since none of its gates was missed, and a
    // lost run earns nothing however well it went.
    const Case cases[] = {
        {{false, 0, 6, 6}, 0}, {{true, 2, 6, 6}, 1}, {{true, 0, 6, 5}, 2},
        {{true, 0, 6, 6}, 3},  {{true, 1, 6, 6}, 1}, {{true, 0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelStars::Earned(c.run), c.stars)
            << c.run.won << " " << c.run.throwBacks << " " << c.run.perfectGates << "/" << c.run.gates;
    }
}

class StoredRecordsTest : public ShippedAssetsTest {};

TEST_F(StoredRecordsTest, TheBestStarsAndProgressAreKeptAcrossARestartAndTheCounterIsUntouched)
{
    // A counter that differs from every value recorded below, so a star or percent record written
    // over it would show.
    LevelProgress(4).Store();
    // The call returns the best kept for the level, not the value just given: recording 1 after 2
    // still returns 2.
    EXPECT_EQ(LevelStars::RecordStars(3, 2), 2);
    EXPECT_EQ(LevelStars::RecordStars(3, 1), 2) << "a worse run keeps the best";
    EXPECT_EQ(LevelStars::RecordStars(5, 3), 3);
    EXPECT_EQ(LevelStars::RecordPercent(3, 40), 40);
    EXPECT_EQ(LevelStars::RecordPercent(3, 25), 40);
    GameSettings settings;
    settings.music = false;
    settings.vibration = false;
    settings.Store();

    // Closing makes the reads below open the store again, so they prove that the values were saved
    // and not just held in memory.
    StoredSettings::Close();
    EXPECT_EQ(LevelStars::Stars(3), 2);
    // Level 3 keeps 2 stars and level 5 keeps 3, while levels without a record add nothing.
    EXPECT_EQ(LevelStars::Total(20), 5);
    EXPECT_EQ(LevelStars::BestPercent(3), 40);
    EXPECT_EQ(GameSettings::Stored(), settings);
    EXPECT_EQ(StoredSettings::GetInt("Level"), 4);
    // The keys are spelled out because a changed key would leave players' saved records unfound.
    EXPECT_EQ(LevelStars::StarsKey(3), "Stars3");
    EXPECT_EQ(LevelStars::BestKey(3), "Best3");
}

TEST_F(StoredRecordsTest, TheChimeRisesAToneAGateUpToAnOctaveAndLossesSayWhatWasHit)
{
    EXPECT_FLOAT_EQ(RunFeedback::ChimePitch(1), 1.0f);
    // A whole tone multiplies the pitch by the sixth root of 2, about 1.1225. Gate 7 is six tones
    // up, exactly 2, and later gates stay there.
    EXPECT_NEAR(RunFeedback::ChimePitch(2), 1.1225f, 1e-3f);
    EXPECT_FLOAT_EQ(RunFeedback::ChimePitch(7), 2.0f);
    EXPECT_FLOAT_EQ(RunFeedback::ChimePitch(20), 2.0f);
    GameObject& pair = GameObject::Create("WallPair");
    GameObject& wall = GameObject::Create("WallLeft");
    wall.transform().SetParent(&pair.transform());
    EXPECT_EQ(RunFeedback::LossReason(&wall), "Hit the wall");
    EXPECT_EQ(RunFeedback::LossReason(&GameObject::Create("LowBlock")), "Tripped on a block");
    // Without an object to name, the reason falls back to general words.
    EXPECT_EQ(RunFeedback::LossReason(nullptr), "Hit an obstacle");
}

class PauseMenuTest : public ShippedAssetsTest {
protected:
    // Each call loads the scene anew, so a menu from an earlier call should not be used after it.
    PauseMenu& Menu()
    {
        EXPECT_TRUE(SceneManager::LoadSceneNow(0));
        Frames(2);
        return *runtime.ActiveScene().FindFirstObjectByType<PauseMenu>();
    }
    ~PauseMenuTest() override
    {
        // Time scale and applied settings are global. A test that ends paused would otherwise
        // leave time stopped for the next one.
        Time::SetTimeScale(1);
        GameSettings{}.Apply();
    }
};

TEST_F(PauseMenuTest, TheBackKeyPausesThenLeavesItToTheHostAndResumeGivesTheTimeScaleBack)
{
    PauseMenu& menu = Menu();
    // Not 1, so that a resume which simply set normal speed would fail.
    Time::SetTimeScale(1.5f);
    EXPECT_TRUE(AppEvents::Back()) << "a running level pauses";
    EXPECT_TRUE(menu.Paused());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(menu.panel->ActiveSelf());
    // The result tells the host whether the key was used up: true for the press that paused, false
    // for this one.
    EXPECT_FALSE(AppEvents::Back()) << "on the pause screen the host quits";
    menu.Resume();
    EXPECT_EQ(Time::TimeScale(), 1.5f);
    EXPECT_FALSE(menu.panel->ActiveSelf());

    // Focus goes and returns before a frame runs, so the loss has to be remembered from the event;
    // looking at the focus in the next frame would miss it.
    AppEvents::SetFocused(false);
    AppEvents::SetFocused(true);
    Frames(1);
    EXPECT_TRUE(menu.Paused()) << "a lost focus pauses, even if it is back by the next frame";
}

TEST_F(PauseMenuTest, TheSwitchesAreStoredAppliedAndSaidOnTheirLabels)
{
    PauseMenu& menu = Menu();
    menu.ToggleSound();
    menu.ToggleVibration();
    EXPECT_EQ(menu.soundLabel->text, "Sound: off");
    EXPECT_EQ(menu.musicLabel->text, "Music: on");
    EXPECT_EQ(menu.vibrationLabel->text, "Vibration: off");
    EXPECT_EQ(Sound::Volume(SoundChannel::Effects), 0.0f);
    EXPECT_EQ(Sound::Volume(SoundChannel::Music), 1.0f);
    EXPECT_FALSE(Haptics::Enabled());
    EXPECT_FALSE(GameSettings::Stored().sound);
    // The second load builds a new menu, whose label can only be right if the setting was read
    // from the store.
    PauseMenu& again = Menu();
    EXPECT_EQ(again.soundLabel->text, "Sound: off") << "a new scene load reads them back";
}

TEST_F(PauseMenuTest, TappingThePauseButtonAndThenAScreenSwitchWorksThroughTheEventSystem)
{
    PauseMenu& menu = Menu();
    // Presses and releases at the middle of the object's rectangle on screen, then runs a frame so
    // that the tap takes effect.
    const auto tap = [&](const GameObject& object) {
        const Rect r = object.GetComponent<RectTransform>()->ScreenRect();
        auto& events = runtime.GetService<EventSystem>();
        events.PointerDown(0, r.Center());
        events.PointerUp(0, r.Center());
        Frames(1);
    };
    tap(*menu.pauseButton);
    ASSERT_TRUE(menu.Paused());
    // The time scale is 0 by now, so this also shows that taps still work while the game is
    // paused.
    tap(menu.musicLabel->gameObject());
    EXPECT_EQ(menu.musicLabel->text, "Music: off");
    EXPECT_EQ(Sound::Volume(SoundChannel::Music), 0.0f);
}
