// End to end on the shipped scene and level templates, through the real input path.
#include "game/AutoplayBot.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/Application.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/services/HapticsRecorder.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "support/RuntimeFixture.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;

class ShippedGameTest : public RuntimeTest {
protected:
    ShippedGameTest()
    {
        Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
        StoredSettings::DeleteAll();
        EXPECT_TRUE(SceneManager::LoadSceneList());
    }

    /// Loads scene 0 and lets the bot play until the level ends; false when it runs out of time.
    bool Play(AutoplayBot& bot, bool steer = true, int maxFrames = 60 * 90)
    {
        EXPECT_TRUE(SceneManager::LoadSceneNow(0));
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (steer || !bot.Started()) {
                bot.Think();
            }
            Frames(1);
            everyFrame();
            if (bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing) {
                return true;
            }
        }
        return false;
    }

    std::function<void()> everyFrame = [] {};
    AnalyticsRecorder analytics;
};

class EveryShippedLevel : public ShippedGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryShippedLevel, TheBotWinsWithTheRunnerAlwaysInView)
{
    LevelProgress(GetParam()).Store();
    int framesOutOfView = 0;
    everyFrame = [&] {
        const Camera* camera = Camera::Main();
        const Player* player = GameManager::Instance().player.Get();
        if (!camera || !player || !camera->IsInView(player->transform().Position())) {
            ++framesOutOfView;
        }
    };
    HapticsRecorder haptics;
    AutoplayBot bot;
    ASSERT_TRUE(Play(bot));
    EXPECT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    EXPECT_EQ(framesOutOfView, 0);
    EXPECT_GT(haptics.Count(HapticImpact::Light), 10) << "the feet slide on the rails";
    EXPECT_GE(haptics.Count(HapticImpact::Medium), 2 + bot.GatesPassed()) << "start, every gate, the win";
    EXPECT_GE(bot.Seconds(), 20.0f);
    EXPECT_LE(bot.Seconds(), 60.0f);
    EXPECT_EQ(LevelProgress::Stored().Counter(), GetParam() + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryShippedLevel, ::testing::Range(0, 10));

TEST_F(ShippedGameTest, WithoutSteeringNoLevelIsWon)
{
    for (int level = 0; level < 10; ++level) {
        LevelProgress(level).Store();
        AutoplayBot bot;
        Play(bot, false, 60 * 70);
        EXPECT_NE(bot.GetResult(), AutoplayBot::Result::Won) << "level " << level + 1;
        EXPECT_EQ(LevelProgress::Stored().Counter(), level) << "no win, no progress";
    }
}

TEST_F(ShippedGameTest, AWinAdvancesTheCounterAndTheRetryBuildsTheNextTemplate)
{
    AutoplayBot bot;
    ASSERT_TRUE(Play(bot));
    ASSERT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    EXPECT_EQ(LevelProgress::Stored().Counter(), 1);
    bot.PressRetry();
    Frames(2);
    const auto* root =
        scene().Find("Level02(Clone)") ? scene().Find("Level02(Clone)") : scene().Find("Level02");
    EXPECT_NE(root, nullptr) << "the reload builds the second template";
    EXPECT_EQ(scene().Find("Level01"), nullptr);

    const auto reports = analytics.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], AnalyticsReport::Started("1"));
    EXPECT_EQ(reports[1], AnalyticsReport::Finished(true, 0.0f, "1"));
}

TEST_F(ShippedGameTest, ALossKeepsTheCounterAndReportsTheLevel)
{
    LevelProgress(12).Store();
    AutoplayBot bot;
    Play(bot, false, 60 * 70);
    if (bot.GetResult() == AutoplayBot::Result::Lost) {
        const auto reports = analytics.Reports();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0], AnalyticsReport::Started("13"));
        EXPECT_EQ(reports[1], AnalyticsReport::Finished(false, 0.0f, "13"));
    }
    EXPECT_EQ(LevelProgress::Stored().Counter(), 12);
    EXPECT_FALSE(GameManager::Instance().wonPanel->ActiveSelf());
}

TEST_F(ShippedGameTest, AfterTheStartTheTriggerIsGoneWhileDragsStillSteer)
{
    EXPECT_TRUE(SceneManager::LoadSceneNow(0));
    auto& events = runtime.GetService<EventSystem>();
    Kelvane::InputPanel& panel = Kelvane::InputPanel::Instance();
    EXPECT_NE(panel.GetComponent<EventTrigger>(), nullptr);
    events.PointerDown(1, {540, 800});
    Frames(2);
    EXPECT_EQ(panel.GetComponent<EventTrigger>(), nullptr);
    EXPECT_TRUE(panel.gameObject().ActiveSelf());
    EXPECT_FALSE(scene().Find("Canvas/InputPanel/Hint")) << "the start hint hides at the first press";
    EXPECT_NE(scene().Find("Canvas/LevelNumber"), nullptr);
    const Player& player = *GameManager::Instance().player;
    const float before = player.currentDelta;
    events.PointerMove(1, {640, 800});
    Frames(1);
    EXPECT_GT(player.currentDelta, before);
}

TEST_F(ShippedGameTest, TheCounterPicksTheTemplateModuloTheListAndTheLevelNumberKeepsGrowing)
{
    LevelProgress(12).Store();
    EXPECT_TRUE(SceneManager::LoadSceneNow(0));
    GameManager& manager = GameManager::Instance();
    ASSERT_EQ(manager.levels.size(), 10u);
    EXPECT_NE(scene().Find("Level03"), nullptr) << "12 mod 10 selects the third template";
    auto& events = runtime.GetService<EventSystem>();
    events.PointerDown(1, {540, 800});
    Frames(1);
    ASSERT_EQ(analytics.Reports().size(), 1u);
    EXPECT_EQ(analytics.Reports()[0], AnalyticsReport::Started("13"));
}

// The level files are their own source: scene 0 plays each of them once, in the order of their names,
// every prefab loads, and the rails are laid when a level is built rather than stored.
TEST_F(ShippedGameTest, SceneZeroListsEveryLevelFileAndEveryPrefabLoads)
{
    const std::filesystem::path assets = SPLITRAIL_SOURCE_DIR "/assets";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "levels")) {
        files.push_back("levels/" + entry.path().stem().string());
    }
    std::sort(files.begin(), files.end());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    std::vector<std::string> listed;
    for (const auto& level : GameManager::Instance().levels) {
        ASSERT_TRUE(level);
        listed.push_back(SceneManager::TemplateNameOf(*level).value_or(level->Name()));
        EXPECT_EQ(level->transform().Find("Track/Rails"), nullptr) << listed.back();
    }
    EXPECT_EQ(listed, files);
    EXPECT_NE(scene().Find(GameManager::Instance().levels[0]->Name() + "/Track/Rails"), nullptr);

    for (const auto& entry : std::filesystem::directory_iterator(assets / "prefabs")) {
        const std::string name = "prefabs/" + entry.path().stem().string();
        EXPECT_NE(SceneManager::LoadTemplate(name), nullptr) << name;
    }
}

TEST(ShippedGameAnalytics, TheReportsReachTheDataDirectoryFileInOrder)
{
    // No recorder: the SDK's own durable file in the data directory.
    Runtime runtime;
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    StoredSettings::DeleteAll();
    const auto file = Application::PersistentDataPath() / "analytics.jsonl";
    std::filesystem::remove(file);
    ASSERT_TRUE(SceneManager::LoadSceneList());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(0));
        AutoplayBot bot;
        for (int frame = 0;
             frame < 60 * 90 && !(bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing);
             ++frame) {
            bot.Think();
            runtime.Frame(1.0f / 60);
        }
        ASSERT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    }
    EXPECT_EQ(AnalyticsFile::ReadAll(file),
              (std::vector<AnalyticsReport>{
                  AnalyticsReport::Started("1"), AnalyticsReport::Finished(true, 0.0f, "1"),
                  AnalyticsReport::Started("2"), AnalyticsReport::Finished(true, 0.0f, "2")}));
}
