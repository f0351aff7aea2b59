// The bot's session on any host: one report per level that ends, its level taken from the level played.
#include "GameFixture.hpp"
#include "game/AutoplaySession.hpp"
#include "game/LevelProgress.hpp"
#include "platform/scene/SceneManager.hpp"

#include <utility>
#include <vector>

using namespace Engine;

namespace {

// The sessions made here report into the fixture's own list through a captured this, so a session
// must not outlive its test. Tests keep them as locals.
class AutoplaySessionTest : public GameTest {
protected:
    AutoplaySession Session(bool steer = true, std::optional<float> retryAfterSeconds = std::nullopt)
    {
        AutoplaySession::Settings settings;
        settings.steer = steer;
        settings.retryAfterSeconds = retryAfterSeconds;
        settings.onLevelEnd = [this](const AutoplayOutcome& outcome) { ended.push_back(outcome); };
        return AutoplaySession(std::move(settings));
    }

    /// Ticks before the first frame and after each, as a host does.
    void Play(AutoplaySession& session, int frames)
    {
        session.Tick();
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            session.Tick();
        }
    }

    /// A wall across the whole track: no leg position passes it.
    void AddWallAcross(float z)
    {
        GameObject& holder = Child(Template(), "Obstacles");
        GameObject& wall = Child(holder, "Wall", {0, 0.5f, z});
        wall.SetTag("Obstacle");
        auto& box = wall.AddComponent<BoxCollider>();
        box.SetIsTrigger(true);
        // Ten units across, centred on the track, the box reaches five to each side, where the
        // bot's spread or closed legs can't clear it.
        box.SetSize({10, 2, 0.6f});
    }

    std::vector<AutoplayOutcome> ended;
};

TEST_F(AutoplaySessionTest, ALossReportsTheLevelPlayedOnce)
{
    LevelProgress(6).Store();
    AddWallAcross(30);
    Build();
    AutoplaySession session = Session(true, 2.0f);
    // At 60 frames a second this is twenty seconds, far beyond the two second retry pause, so a
    // loss reported again on a later tick would show in the count.
    Play(session, 60 * 20);
    ASSERT_TRUE(lost->ActiveSelf());
    ASSERT_EQ(ended.size(), 1u);
    // A stored counter of 6 means level 7 is being played, and a loss leaves the counter at 6.
    EXPECT_EQ(ended[0].level, 7) << "the level played, not the stored counter";
    EXPECT_EQ(ended[0].templateName, "Level");
    EXPECT_EQ(ended[0].result, AutoplayBot::Result::Lost);
    EXPECT_GT(ended[0].seconds, 1.0f);
    EXPECT_EQ(LevelProgress::Stored().Counter(), 6);
    EXPECT_EQ(session.LevelsEnded(), 1);
}

TEST_F(AutoplaySessionTest, AWinReportsTheLevelWonNotTheOneItStores)
{
    Build();
    AutoplaySession session = Session();
    Play(session, 60 * 20);
    ASSERT_TRUE(won->ActiveSelf());
    // Winning has already moved the stored counter from 0 to 1 by now. The report must still say
    // level 1, so the number can't be worked out from the counter after the end.
    EXPECT_EQ(LevelProgress::Stored().Counter(), 1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].level, 1);
    EXPECT_EQ(ended[0].result, AutoplayBot::Result::Won);
    const AutoplayOutcome later = session.Current();
    EXPECT_EQ(later.level, 1);
    // Play went on ticking after the win, so equal times show that the clock stopped rather than
    // that no time passed.
    EXPECT_EQ(later.seconds, ended[0].seconds) << "the clock of an ended level stops at its end";
}

TEST_F(AutoplaySessionTest, WithoutSteeringTheLevelWaitsForAPress)
{
    Build();
    AutoplaySession session = Session(false);
    Play(session, 120);
    EXPECT_NE(Kelvane::InputPanel::Instance().GetComponent<EventTrigger>(), nullptr) << "never pressed";
    EXPECT_TRUE(ended.empty());
    const AutoplayOutcome outcome = session.Current();
    EXPECT_EQ(outcome.result, AutoplayBot::Result::Playing);
    EXPECT_EQ(outcome.level, 1);
    // 120 frames at 60 a second make 2 seconds; the tolerance is three frames.
    EXPECT_NEAR(outcome.seconds, 2.0f, 0.05f) << "the game clock while the bot never started";
}

TEST_F(AutoplaySessionTest, AWatchingSessionScoresSomeoneElsesPlayAsThePlayerSeesIt)
{
    AddGate(25, 1);
    AddGate(50, -1);
    Build();
    AutoplaySession playing = Session();
    std::vector<AutoplayOutcome> watched;
    AutoplaySession::Settings settings;
    settings.steer = false;
    settings.onLevelEnd = [&](const AutoplayOutcome& outcome) { watched.push_back(outcome); };
    AutoplaySession watcher(std::move(settings));
    watcher.Tick();
    playing.Tick();
    for (int i = 0; i < 60 * 20 && ended.empty(); ++i) {
        Frames(1);
        // The watcher ticks before the steering session in each round. The loop stops as soon as
        // the steering session reports, so the watcher must have seen the end in that same frame
        // for its list to hold one entry.
        watcher.Tick();
        playing.Tick();
    }
    ASSERT_EQ(ended.size(), 1u);
    ASSERT_EQ(watched.size(), 1u);
    EXPECT_EQ(Describe(watched[0]), Describe(ended[0]));
    EXPECT_EQ(watched[0].seconds, ended[0].seconds);
    EXPECT_EQ(watched[0].passed, 2);
}

TEST(AutoplaySessionShippedTest, AfterThePauseTheRetryPlaysTheNextLevel)
{
    Runtime runtime;
    const AnalyticsRecorder analytics;
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    // Clears any stored progress, so that play starts at level 1 whatever ran before.
    StoredSettings::DeleteAll();
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    std::vector<AutoplayOutcome> ended;
    AutoplaySession::Settings settings;
    settings.retryAfterSeconds = 2.0f;
    settings.onLevelEnd = [&](const AutoplayOutcome& outcome) { ended.push_back(outcome); };
    AutoplaySession session(std::move(settings));
    session.Tick();
    // Ninety seconds of game time have to cover both levels and the two second pause between them.
    for (int frame = 0; frame < 60 * 90 && ended.size() < 2; ++frame) {
        runtime.Frame(1.0f / 60);
        session.Tick();
    }
    ASSERT_EQ(ended.size(), 2u);
    // The first 31 characters are exactly the expected text; what follows in the description is
    // not pinned.
    EXPECT_EQ(Describe(ended[0]).substr(0, 31), "level 1 (levels/Level01): won a");
    EXPECT_EQ(ended[1].level, 2);
    EXPECT_EQ(ended[1].templateName, "levels/Level02");
    EXPECT_EQ(ended[1].result, AutoplayBot::Result::Won);
    // Two wins from an empty store leave the counter at 2, so the retry went on to a new level
    // instead of replaying the first.
    EXPECT_EQ(LevelProgress::Stored().Counter(), 2);
}

} // namespace
