/*
 * Stores a level counter, builds the fixture's level, runs frames and then compares the win panel,
 * the stored counter and the reports. The counter is stored before Build, so that the level is
 * built for it.
 */
#include "GameFixture.hpp"
#include "game/LevelProgress.hpp"

#include <limits>

using namespace Engine;

namespace {

using GameManagerTest = GameTest;

TEST_F(GameManagerTest, AWinAtTheLargestCounterKeepsItAndReportsAPositiveLevel)
{
    constexpr int Max = std::numeric_limits<int>::max();
    LevelProgress(Max).Store();
    Build();
    GameManager::Instance().StartGame();
    runtime.RunFrames(600, 0.02f);
    ASSERT_TRUE(won->ActiveSelf());
    EXPECT_EQ(LevelProgress::Stored().Counter(), Max);
    const auto reports = analytics.Reports();
    ASSERT_EQ(reports.size(), 2u);
    // The level number is the counter plus one: 2147483647 + 1 = 2147483648, which a 32-bit int
    // cannot hold.
    EXPECT_EQ(reports[0], AnalyticsReport::Started("2147483648"));
    EXPECT_EQ(reports[1], AnalyticsReport::Finished(true, 0.0f, "2147483648"));
}

TEST_F(GameManagerTest, RemembersTheLevelItBuiltAfterAWinStoresTheNext)
{
    LevelProgress(4).Store();
    Build();
    const GameManager& manager = GameManager::Instance();
    EXPECT_EQ(manager.BuiltTemplate(), &Template());
    GameManager::Instance().StartGame();
    runtime.RunFrames(600, 0.02f);
    ASSERT_TRUE(won->ActiveSelf());
    EXPECT_EQ(LevelProgress::Stored().Counter(), 5);
    // The win moves the stored counter from 4 to 5. The built progress still stands at counter 4,
    // hence number 4 + 1 = 5; taken from the store it would be 6.
    EXPECT_EQ(manager.BuiltProgress().LevelNumber(), 5);
}

TEST_F(GameManagerTest, WithoutTemplatesNothingIsBuilt)
{
    GameObject& holder = GameObject::Create("GameManager");
    const GameManager& manager = holder.AddComponent<GameManager>();
    EXPECT_EQ(manager.BuiltTemplate(), nullptr);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0],
              "GameManager on 'GameManager' has no level templates: nothing to build.");
}

} // namespace
