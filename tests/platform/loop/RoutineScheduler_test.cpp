#include "platform/loop/RoutineScheduler.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Each routine notes its name at every resume; "starter" starts two more on its second step, "stopper"
// stops the routine named "victim" on its second step, "ender" ends after its second step and
// "switcher" waits once for the other kind of pass after its second step.
class Journal : public Behaviour {
public:
    std::vector<std::string> seen;
    bool fixed = false;

    Routine Named(std::string name)
    {
        for (int step = 0;; ++step) {
            seen.push_back(name);
            if (step == 1 && name == "starter") {
                StartRoutine("c", Named("c"));
                StartRoutine("d", Named("d"));
            }
            if (step == 1 && name == "stopper") {
                StopRoutine("victim");
            }
            if (step == 1 && name == "ender") {
                co_return;
            }
            if ((step == 1 && name == "switcher") != fixed) {
                co_await WaitForFixedStep{};
            } else {
                co_await WaitForNextFrame{};
            }
        }
    }

    void Begin(const std::string& name) { StartRoutine(name, Named(name)); }
};

struct Case {
    const char* label;
    bool fixed;
};

} // namespace

class RoutineSchedulerTest : public RuntimeTest, public ::testing::WithParamInterface<Case> {
protected:
    /// One pass of the kind under test: a frame of exactly one fixed step.
    void Pass() { runtime.Frame(0.02f); }
};

TEST_P(RoutineSchedulerTest, RoutinesQueuedDuringAPassWaitForTheNextOneInTheOrderTheyWereQueued)
{
    auto& journal = GameObject::Create("j").AddComponent<Journal>();
    journal.fixed = GetParam().fixed;
    journal.Begin("starter");
    journal.Begin("b");
    journal.seen.clear();
    Pass();
    // The two started ones run their first step inside the starter's step, then queue before it.
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"starter", "c", "d", "b"}));
    journal.seen.clear();
    Pass();
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"c", "d", "starter", "b"}));
    journal.seen.clear();
    Pass();
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"c", "d", "starter", "b"}));
    EXPECT_EQ(runtime.Routines().RunningCount(), 4);
}

TEST_P(RoutineSchedulerTest, ARoutineStoppedByAnEarlierOneInThePassDoesNotRunAgain)
{
    auto& journal = GameObject::Create("j").AddComponent<Journal>();
    journal.fixed = GetParam().fixed;
    journal.Begin("stopper");
    journal.Begin("victim");
    journal.Begin("last");
    journal.seen.clear();
    Pass();
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"stopper", "last"}));
    journal.seen.clear();
    Pass();
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"stopper", "last"}));
    EXPECT_EQ(runtime.Routines().RunningCount(), 2);
}

TEST_P(RoutineSchedulerTest, ARoutineThatEndsOrChangesItsWaitMidPassLeavesTheOthersInOrder)
{
    auto& journal = GameObject::Create("j").AddComponent<Journal>();
    journal.fixed = GetParam().fixed;
    for (const char* name : {"a", "ender", "b", "switcher", "c"}) {
        journal.Begin(name);
    }
    journal.seen.clear();
    Pass();
    // The switcher's next step comes from the other kind of pass (a frame runs the fixed step first), and
    // the one after from this kind again, behind the others.
    const std::vector<std::string> first =
        GetParam().fixed ? std::vector<std::string>{"a", "ender", "b", "switcher", "c", "switcher"}
                         : std::vector<std::string>{"a", "ender", "b", "switcher", "c"};
    EXPECT_EQ(journal.seen, first);
    journal.seen.clear();
    Pass();
    const std::vector<std::string> second =
        GetParam().fixed ? std::vector<std::string>{"a", "b", "c", "switcher"}
                         : std::vector<std::string>{"switcher", "a", "b", "c", "switcher"};
    EXPECT_EQ(journal.seen, second);
    EXPECT_EQ(runtime.Routines().RunningCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineSchedulerTest,
                         ::testing::Values(Case{"NextFrame", false}, Case{"FixedStep", true}),
                         [](const auto& named) { return std::string(named.param.label); });
