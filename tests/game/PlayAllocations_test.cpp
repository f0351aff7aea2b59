// A frame of play allocates nothing: the shipped levels played by the bot in process, with this
// executable's replaced operator new (the benchmarks' AllocationCounter) counting the heap allocations of
// every frame from the first one after the start to the one before the end. Loading, building and
// starting the level may allocate, and so may the frame the level ends in (its analytics report, the end
// panel's burst); the bot's own thinking between frames is not counted.
#include "AllocationCounter.hpp"

#include "game/AutoplayBot.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "game/PauseMenu.hpp"
#include "game/RunFeedback.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "support/ShippedAssetsFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;

namespace {

struct Played {
    AutoplayBot::Result result = AutoplayBot::Result::Playing;
    int gatesPassed = 0;
    int gatesRejected = 0;
    /// Gates the feedback judged perfect: their pop-ups, bursts and kicks played in the frames counted.
    int perfectGates = 0;
    /// "frame 212: 3" for every frame of play that allocated.
    std::vector<std::string> allocating;
};

class PlayAllocationsTest : public ShippedAssetsTest {
protected:
    /// Template `level` (0-based) played to its end by the bot.
    Played Play(int level, AutoplayBot::Human human = {})
    {
        LevelProgress(level).Store();
        EXPECT_TRUE(SceneManager::LoadSceneNow(0));
        AutoplayBot bot(human);
        Played played;
        int frame = 0;
        // The frames up to the one whose tap starts the run.
        for (; frame < 600 && GameManager::Instance().player->RoutineCount("MoveRoutine") == 0; ++frame) {
            bot.Think();
            Frames(1);
        }
        for (; frame < 60 * 90; ++frame) {
            bot.Think();
            const std::size_t before = AllocationCount();
            Frames(1);
            const std::size_t made = AllocationCount() - before;
            if (bot.GetResult() != AutoplayBot::Result::Playing) {
                break;
            }
            if (made > 0) {
                played.allocating.push_back("frame " + std::to_string(frame) + ": " + std::to_string(made));
            }
        }
        played.result = bot.GetResult();
        played.gatesPassed = bot.GatesPassed();
        played.gatesRejected = bot.GatesRejected();
        if (const RunFeedback* feedback = runtime.ActiveScene().FindFirstObjectByType<RunFeedback>()) {
            played.perfectGates = feedback->Tally().perfectGates;
        }
        return played;
    }

    // Reports stay in memory: the end frame does not write a file.
    AnalyticsRecorder analytics;
};

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "; ";
    }
    return text;
}

} // namespace

class EveryLevelLook : public PlayAllocationsTest, public ::testing::WithParamInterface<int> {};

// One level of each look (their scenery and colours differ), and the last and longest level.
TEST_P(EveryLevelLook, AWonRunAllocatesNothingBetweenItsStartAndItsEnd)
{
    const Played played = Play(GetParam());
    ASSERT_EQ(played.result, AutoplayBot::Result::Won);
    EXPECT_GT(played.gatesPassed, 0);
    EXPECT_GT(played.perfectGates, 0);
    EXPECT_TRUE(played.allocating.empty()) << Listed(played.allocating);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelLook, ::testing::Values(0, 5, 10, 15, 19));

TEST_F(PlayAllocationsTest, RejectedGatesAndALossAllocateNothingInPlay)
{
    // A player who sees little ahead and reacts late: gates flash and throw the runner back, and an
    // obstacle ends the run.
    AutoplayBot::Human late;
    late.reactionSeconds = 0.25f;
    late.lookAheadSeconds = 0.3f;
    const Played played = Play(7, late);
    ASSERT_EQ(played.result, AutoplayBot::Result::Lost);
    EXPECT_GT(played.gatesRejected, 1);
    EXPECT_TRUE(played.allocating.empty()) << Listed(played.allocating);
}

TEST_F(PlayAllocationsTest, PausingAndResumingInPlayAllocateNothing)
{
    LevelProgress(0).Store();
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    AutoplayBot bot;
    for (int frame = 0; frame < 600 && GameManager::Instance().player->RoutineCount("MoveRoutine") == 0;
         ++frame) {
        bot.Think();
        Frames(1);
    }
    Frames(120);
    PauseMenu& menu = *runtime.ActiveScene().FindFirstObjectByType<PauseMenu>();
    const std::size_t before = AllocationCount();
    menu.Pause();
    Frames(30);
    menu.Resume();
    Frames(30);
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_FALSE(menu.Paused());
}
