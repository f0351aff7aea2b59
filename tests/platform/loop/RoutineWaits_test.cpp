/*
 * Checks in which frame a routine resumes from each kind of wait, and what is left when the wait
 * is stopped or fails. A test hands a coroutine to Run, which stores it in a new Waiter; the
 * Waiter starts it as "Wait" in its first frame. The body calls Note at its steps, and the test
 * then advances frames and reads the journal and the count of running routines.
 */
#include "platform/core/GameObject.hpp"
#include "platform/loop/Time.hpp"
#include "support/RuntimeFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Runs the routine it is handed from Start, and writes the frame of every step into its journal.
class Waiter : public Behaviour {
public:
    // Must stay in place while the routine runs: a coroutine made from a capturing lambda reads
    // its captures through the closure stored here, even after it has been suspended.
    std::function<Routine(Waiter&)> body;
    std::vector<int> steps;

    void Note() { steps.push_back(Time::FrameCount()); }

protected:
    void Start() override { StartRoutine("Wait", body(*this)); }
};

class RoutineWaitsTest : public RuntimeTest {
protected:
    // The body is set after AddComponent has returned, which works because Start runs only in a
    // later frame. Nothing is noted until the test advances one.
    Waiter& Run(std::function<Routine(Waiter&)> body)
    {
        Waiter& waiter = GameObject::Create("Waiter").AddComponent<Waiter>();
        waiter.body = std::move(body);
        return waiter;
    }
};

TEST_F(RoutineWaitsTest, WaitUntilResumesInTheFirstFrameThatFindsTheConditionTrue)
{
    bool open = false;
    Waiter& waiter = Run([&open](Waiter& self) -> Routine {
        self.Note();
        co_await WaitUntil{[&open] { return open; }};
        self.Note();
    });
    Frames(5);
    EXPECT_EQ(waiter.steps.size(), 1u);
    // The first step was noted in the starting frame and the closed condition held the routine for
    // the rest. Once open is true, a single frame must be enough to resume.
    open = true;
    Frames(1);
    ASSERT_EQ(waiter.steps.size(), 2u);
    EXPECT_EQ(waiter.steps[1], Time::FrameCount());
    EXPECT_EQ(waiter.RoutineCount("Wait"), 0);
}

TEST_F(RoutineWaitsTest, WaitWhileResumesOnceTheConditionTurnsFalse)
{
    int hold = 3;
    Waiter& waiter = Run([&hold](Waiter& self) -> Routine {
        // Each check lowers hold: 2 and 1 keep the routine waiting, 0 releases it on the third
        // check. Two frames are therefore too few, and four are enough.
        co_await WaitWhile{[&hold] { return --hold > 0; }};
        self.Note();
    });
    Frames(2);
    EXPECT_TRUE(waiter.steps.empty());
    Frames(2);
    EXPECT_EQ(waiter.steps.size(), 1u);
}

// A number of frames is that many waits for the next frame, whatever the frames' length or the time scale.
TEST_F(RoutineWaitsTest, WaitForFramesIsThatManyWaitsForTheNextFrame)
{
    struct Case {
        int frames;
        float scale;
    };
    for (const Case& c : {Case{1, 1.0f}, Case{3, 1.0f}, Case{3, 0.0f}, Case{10, 4.0f}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at scale " << c.scale);
        Time::SetTimeScale(c.scale);
        const int frames = c.frames;
        Waiter& counted = Run([frames](Waiter& self) -> Routine {
            self.Note();
            co_await WaitForFrames{frames};
            self.Note();
        });
        Waiter& stepped = Run([frames](Waiter& self) -> Routine {
            self.Note();
            for (int i = 0; i < frames; ++i) {
                co_await WaitForNextFrame{};
            }
            self.Note();
        });
        // Two frames beyond the count give both routines room to finish, so a wait that lasts too
        // long shows up as a difference in steps.
        runtime.RunFrames(c.frames + 2, 0.05f);
        ASSERT_EQ(counted.steps.size(), 2u);
        EXPECT_EQ(counted.steps, stepped.steps);
        // Started in Start, the first wait ends in that frame's routine phase, after Update.
        EXPECT_EQ(counted.steps[1] - counted.steps[0], c.frames - 1);
        Destroy(counted.gameObject());
        Destroy(stepped.gameObject());
        Frames(1);
    }
}

TEST_F(RoutineWaitsTest, WaitForFramesOfNoneDoesNotWait)
{
    Waiter& waiter = Run([](Waiter& self) -> Routine {
        co_await WaitForFrames{0};
        self.Note();
    });
    Frames(1);
    EXPECT_EQ(waiter.steps.size(), 1u);
}

TEST_F(RoutineWaitsTest, WaitForSecondsRealtimeIgnoresThePausedGameClock)
{
    Time::SetTimeScale(0); // a paused game: the game clock stands still
    Waiter& waiter = Run([](Waiter& self) -> Routine {
        co_await WaitForSecondsRealtime{0.5f};
        self.Note();
    });
    runtime.RunFrames(4, 0.1f);
    EXPECT_TRUE(waiter.steps.empty()) << "0.4 s of real time";
    // Six frames make 0.6 s, clearly past 0.5 s, so rounding in the summed frame times cannot
    // decide the result.
    runtime.RunFrames(2, 0.1f);
    EXPECT_EQ(waiter.steps.size(), 1u);
    EXPECT_EQ(Time::GameTime(), 0.0f);
}

TEST_F(RoutineWaitsTest, WaitForRoutinesResumesWhenEveryNamedRoutineHasEnded)
{
    Waiter& waiter = Run([](Waiter& self) -> Routine {
        // The inner lambdas capture nothing, because each closure is a temporary that is gone when
        // the statement ends while its coroutine runs on for several frames.
        self.StartRoutine("Short", [](Waiter&) -> Routine { co_await WaitForSeconds{0.1f}; }(self));
        self.StartRoutine("Long", [](Waiter&) -> Routine { co_await WaitForSeconds{0.5f}; }(self));
        co_await WaitForRoutines{"Short", "Long"};
        self.Note();
    });
    // After 0.3 s Short has ended but Long has not, so one finished routine is not enough to
    // resume. Four more frames reach 0.7 s, past the end of Long.
    runtime.RunFrames(3, 0.1f);
    EXPECT_TRUE(waiter.steps.empty());
    EXPECT_EQ(waiter.RoutineCount("Short"), 0);
    runtime.RunFrames(4, 0.1f);
    EXPECT_EQ(waiter.steps.size(), 1u);
    EXPECT_EQ(waiter.RoutineCount("Long"), 0);
}

TEST_F(RoutineWaitsTest, StoppingAWaitingRoutineEndsIt)
{
    Waiter& waiter = Run([](Waiter& self) -> Routine {
        co_await WaitUntil{[] { return false; }};
        self.Note();
    });
    Frames(2);
    waiter.StopRoutine("Wait");
    Frames(2);
    EXPECT_EQ(waiter.RoutineCount("Wait"), 0);
    EXPECT_TRUE(waiter.steps.empty());
}

TEST_F(RoutineWaitsTest, AConditionThatThrowsEndsTheRoutineWithOneErrorLine)
{
    Waiter& waiter = Run([](Waiter& self) -> Routine {
        // The return type is written out because a body that only throws would deduce void, which
        // is no condition. Three frames run, yet one error line is expected: the condition is not
        // polled again after it fails.
        co_await WaitUntil{[]() -> bool { throw std::runtime_error("no door"); }};
        self.Note();
    });
    Frames(3);
    EXPECT_TRUE(waiter.steps.empty());
    EXPECT_EQ(waiter.RoutineCount("Wait"), 0);
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        std::vector<std::string>{"Routine 'Wait' of Waiter on 'Waiter': its wait condition failed: no door"});
}

} // namespace
