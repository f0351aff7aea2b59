// The coach on the shipped level 1: a player who only taps to start is shown the way (the tutorial's hand
// and slow time at the first gate, then the arrow and the hand after throw-backs), and a player who does
// nothing but follow what it points at passes every gate.
#include "game/Coach.hpp"

#include "game/AutoplayBot.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/services/HapticsRecorder.hpp"
#include "platform/ui/EventSystem.hpp"
#include "support/ShippedAssetsFixture.hpp"

using namespace Engine;

namespace {

class ShippedCoachTest : public ShippedAssetsTest {
protected:
    ShippedCoachTest()
    {
        EXPECT_TRUE(SceneManager::LoadSceneNow(0));
        coach = scene().FindFirstObjectByType<Coach>();
        finger = {static_cast<float>(Screen::Width()) / 2, static_cast<float>(Screen::Height()) * 0.4f};
    }

    EventSystem& Input() { return runtime.GetService<EventSystem>(); }
    Player& Runner() { return *GameManager::Instance().player; }

    /// The press that starts the level; the finger stays down.
    void Start()
    {
        Input().PointerDown(1, finger);
        Frames(1);
    }

    // The level's reports stay in the test, off the data directory's file.
    AnalyticsRecorder analytics;
    Coach* coach = nullptr;
    Vector2 finger;
};

TEST_F(ShippedCoachTest, ATapOnlyPlayerIsSlowedAtTheFirstGateThenSeesTheArrowAndTheHand)
{
    ASSERT_NE(coach, nullptr);
    HapticsRecorder haptics;
    Input().PointerDown(1, finger);
    Input().PointerUp(1, finger);
    bool slowed = false;
    bool taught = false;
    int rejectionsAtArrow = -1;
    int rejectionsAtHelpHand = -1;
    const auto rejections = [] {
        int count = 0;
        for (const Shape* gate : Runtime::Current().ActiveScene().FindObjectsByType<Shape>()) {
            count = std::max(count, gate->Rejections());
        }
        return count;
    };
    for (int frame = 0; frame < 60 * 60 && rejectionsAtHelpHand < 0; ++frame) {
        Frames(1);
        slowed = slowed || (coach->Slowed() && Time::TimeScale() < 1);
        taught = taught || (coach->HandShown() && rejections() == 0);
        if (coach->ArrowShown() && rejectionsAtArrow < 0) {
            rejectionsAtArrow = rejections();
            // The first gate of level 1 asks for the legs closed: the arrow points left.
            EXPECT_EQ(coach->Direction(), -1);
        }
        if (coach->HandShown() && rejections() >= 4 && rejectionsAtHelpHand < 0) {
            rejectionsAtHelpHand = rejections();
        }
    }
    EXPECT_TRUE(slowed) << "the first gate comes slowly while the legs are wrong";
    EXPECT_TRUE(taught) << "level 1 shows the drag before any throw-back";
    EXPECT_EQ(rejectionsAtArrow, 2) << "the arrow comes with the second throw-back at the gate";
    EXPECT_EQ(rejectionsAtHelpHand, 4) << "the hand stays shown from the fourth";
    // Throw-backs keep their rule and their taps: each one still throws back, with its haptic.
    EXPECT_GE(haptics.Count(HapticImpact::Medium), 1 + 4);
    EXPECT_FALSE(GameManager::Instance().lostPanel->ActiveSelf());
}

class ShippedCoachFollowerTest : public ShippedCoachTest, public ::testing::WithParamInterface<bool> {};

// With the parameter the player heeds the arrow alone (after throw-backs), else the hand as well.
TEST_P(ShippedCoachFollowerTest, APlayerWhoOnlyFollowsWhatTheCoachPointsAtPassesEveryGateOfLevelOne)
{
    ASSERT_NE(coach, nullptr);
    const bool arrowOnly = GetParam();
    Start();
    AutoplayBot score;
    score.Watch();
    const float step = static_cast<float>(Screen::Width()) * 0.01f;
    for (int frame = 0; frame < 60 * 120 && score.GetResult() == AutoplayBot::Result::Playing; ++frame) {
        if (coach->Direction() != 0 && (coach->ArrowShown() || !arrowOnly)) {
            finger.x += step * static_cast<float>(coach->Direction());
            Input().PointerMove(1, finger);
        }
        Frames(1);
        score.Watch();
    }
    EXPECT_EQ(score.GetResult(), AutoplayBot::Result::Won);
    EXPECT_EQ(score.GatesPassed(), 6);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "the coach leaves the time as it found it";
}

INSTANTIATE_TEST_SUITE_P(Heeding, ShippedCoachFollowerTest, ::testing::Bool());

TEST_F(ShippedCoachTest, PastLevelOneNothingShowsUntilAGateThrowsBackTwice)
{
    LevelProgress(1).Store();
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    coach = scene().FindFirstObjectByType<Coach>();
    ASSERT_NE(coach, nullptr);
    Start();
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Frames(1);
        EXPECT_FALSE(coach->HandShown() || coach->ArrowShown() || coach->Slowed()) << "frame " << frame;
    }
}

} // namespace
