/*
 * Checks coroutines started on a behaviour: when their steps run, how waits follow the clock, and
 * what ends them. Mover's routines record progress in its counters, and the tests advance the
 * runtime by frames and compare. A routine is started with a name, which later serves to count it,
 * stop it and label its error, and it stops for good when its component is disabled or destroyed.
 */
#include "platform/core/Routine.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

namespace {

class Mover : public Behaviour {
public:
    int steps = 0;
    int wakes = 0;
    // Starts at a value that the game clock would not give, so a routine that never woke is
    // noticeable.
    float wokeAt = -1;

    // Never finishes by itself, so something outside has to end it. Each pass adds one step and
    // then waits, so steps equals the number of times it was resumed plus the first run.
    Routine Move()
    {
        while (true) {
            ++steps;
            co_await WaitForFixedStep{};
        }
    }
    Routine SleepThenWake(float seconds)
    {
        co_await WaitForSeconds{seconds};
        ++wakes;
        wokeAt = Time::GameTime();
    }
    // The stop comes while the routine is still executing, so its frame must stay usable until the
    // next co_await. The second increment must never be reached.
    Routine StopsItself()
    {
        ++steps;
        StopRoutine("Self");
        co_await WaitForFixedStep{};
        ++steps;
    }
    // Throws only after a wait, so the exception comes out while the runtime resumes the routine
    // and not inside the starting call.
    Routine Fails()
    {
        co_await WaitForFixedStep{};
        throw std::runtime_error("routine broke");
    }
};

} // namespace

using RoutineTest = RuntimeTest;

TEST_F(RoutineTest, TheFirstStepRunsInsideTheStartingCall)
{
    auto& mover = GameObject::Create("m").AddComponent<Mover>();
    mover.StartRoutine("MoveRoutine", mover.Move());
    EXPECT_EQ(mover.steps, 1);
    // A frame of 0.02 s gives one fixed step here, so the routine is resumed once.
    runtime.Frame(0.02f);
    EXPECT_EQ(mover.steps, 2);
}

TEST_F(RoutineTest, TwoInstancesRunSideBySideAndOneNameStopsBoth)
{
    auto& mover = GameObject::Create("m").AddComponent<Mover>();
    mover.StartRoutine("MoveRoutine", mover.Move());
    mover.StartRoutine("MoveRoutine", mover.Move());
    // Starting a second routine under a name already in use does not replace the first: both have
    // run their first step.
    EXPECT_EQ(mover.steps, 2);
    EXPECT_EQ(mover.RoutineCount("MoveRoutine"), 2);
    runtime.Frame(0.02f);
    EXPECT_EQ(mover.steps, 4);
    mover.StopRoutine("MoveRoutine");
    EXPECT_EQ(mover.RoutineCount("MoveRoutine"), 0);
    runtime.RunFrames(5, 0.02f);
    EXPECT_EQ(mover.steps, 4);
    EXPECT_EQ(runtime.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, StoppingAnotherNameLeavesTheRoutineRunning)
{
    auto& mover = GameObject::Create("m").AddComponent<Mover>();
    mover.StartRoutine("MoveRoutine", mover.Move());
    mover.StopRoutine("SlideRoutine");
    runtime.Frame(0.02f);
    EXPECT_EQ(mover.steps, 2);
}

TEST_F(RoutineTest, WaitForSecondsUsesTheGameClock)
{
    auto& mover = GameObject::Create("m").AddComponent<Mover>();
    Time::SetTimeScale(2);
    mover.StartRoutine("Sleep", mover.SleepThenWake(0.5f));
    Frames(14); // 14 frames at double speed: 0.467 s of game clock
    EXPECT_EQ(mover.wakes, 0);
    // The 15th frame brings the clock to 15 / 60 * 2 = 0.5 s, which is enough to wake; the
    // tolerance below covers the rounding of the summed frame times.
    Frames(1);
    EXPECT_EQ(mover.wakes, 1);
    EXPECT_NEAR(mover.wokeAt, 0.5f, 1e-4f);
}

TEST_F(RoutineTest, ARoutineMayStopItselfDuringItsStep)
{
    auto& mover = GameObject::Create("m").AddComponent<Mover>();
    mover.StartRoutine("Self", mover.StopsItself());
    runtime.RunFrames(3, 0.02f);
    // Only the increment before the stop counts, and no entry remains among the running routines.
    EXPECT_EQ(mover.steps, 1);
    EXPECT_EQ(runtime.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, DisablingOrDestroyingTheComponentEndsItsRoutines)
{
    auto& disabled = GameObject::Create("d").AddComponent<Mover>();
    auto& destroyed = GameObject::Create("x").AddComponent<Mover>();
    auto& deactivated = GameObject::Create("a").AddComponent<Mover>();
    for (Mover* mover : {&disabled, &destroyed, &deactivated}) {
        mover->StartRoutine("MoveRoutine", mover->Move());
    }
    disabled.SetEnabled(false);
    deactivated.gameObject().SetActive(false);
    // Takes effect at the end of the next frame. The destroyed component is gone after that, so
    // its steps are not read below.
    Destroy(destroyed.gameObject());
    runtime.RunFrames(3, 0.02f);
    // Switching back on must not revive the old routines: both counters keep the 1 from the
    // starting call through three more frames.
    disabled.SetEnabled(true);
    deactivated.gameObject().SetActive(true);
    runtime.RunFrames(3, 0.02f);
    EXPECT_EQ(disabled.steps, 1);
    EXPECT_EQ(deactivated.steps, 1);
    EXPECT_EQ(runtime.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, AFailingRoutineEndsWithOneErrorLine)
{
    auto& object = GameObject::Create("Runner");
    auto& mover = object.AddComponent<Mover>();
    mover.StartRoutine("Broken", mover.Fails());
    mover.StartRoutine("MoveRoutine", mover.Move());
    runtime.RunFrames(3, 0.02f);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Routine 'Broken' of Mover on 'Runner' failed: routine broke"});
    // One step at the start plus one for each of the three frames: the failure of one routine does
    // not disturb another on the same component.
    EXPECT_EQ(mover.steps, 4);
}

TEST_F(RoutineTest, StartingOnAnInactiveComponentIsRefused)
{
    auto& mover = GameObject::Create("m").AddComponent<Mover>();
    mover.SetEnabled(false);
    mover.StartRoutine("MoveRoutine", mover.Move());
    // Calling Move() only creates the routine; its body runs when StartRoutine accepts it. Here it
    // is refused with one error line, so not even the first step happens.
    EXPECT_EQ(mover.steps, 0);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}
