// Routines stopped and started again allocate nothing once one of their kind has run: the frame, with the
// routine's state in it, comes back from the frame cache (counted by this executable's replaced
// operator new).
#include "AllocationCounter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/RoutineScheduler.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

namespace {

class Tapper : public Behaviour {
public:
    int taps = 0;

    Routine TapRoutine()
    {
        while (true) {
            ++taps;
            co_await WaitForFixedStep{};
        }
    }
    Routine PauseRoutine(float seconds)
    {
        co_await WaitForSeconds{seconds};
        ++taps;
    }
};

} // namespace

using RoutineAllocationsTest = RuntimeTest;

TEST_F(RoutineAllocationsTest, ARoutineStoppedAndStartedAgainAllocatesNothing)
{
    Tapper& tapper = GameObject::Create("Tapper").AddComponent<Tapper>();
    const auto cycle = [&] {
        tapper.StartRoutine("TapRoutine", tapper.TapRoutine());
        runtime.Frame(0.02f);
        // Stopped and started again in one step: the stopped frame is held until the next pass, so the
        // new one needs a second frame.
        tapper.StopRoutine("TapRoutine");
        tapper.StartRoutine("TapRoutine", tapper.TapRoutine());
        runtime.Frame(0.02f);
        tapper.StopRoutine("TapRoutine");
        runtime.Frame(0.02f);
    };
    cycle();
    const std::size_t before = AllocationCount();
    for (int i = 0; i < 50; ++i) {
        cycle();
        EXPECT_EQ(tapper.RoutineCount("TapRoutine"), 0);
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_EQ(tapper.taps, 51 * 4) << "each start steps at once, and once more in its pass";
}

TEST_F(RoutineAllocationsTest, RoutinesThatEndOnTheirOwnLeaveTheirFramesForTheNext)
{
    Tapper& tapper = GameObject::Create("Tapper").AddComponent<Tapper>();
    for (int i = 0; i < 3; ++i) {
        tapper.StartRoutine("PauseRoutine", tapper.PauseRoutine(0.05f));
    }
    runtime.RunFrames(6, 0.02f);
    const std::size_t before = AllocationCount();
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 3; ++i) {
            tapper.StartRoutine("PauseRoutine", tapper.PauseRoutine(0.05f));
        }
        runtime.RunFrames(6, 0.02f);
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_EQ(tapper.taps, 3 * 21);
    EXPECT_EQ(tapper.RoutineCount("PauseRoutine"), 0);
}
