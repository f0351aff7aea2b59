/*
 * Pins down how an activity switches on and off through approvers, forced calls and listeners,
 * with and without a parameter. A try first looks at the current state, then asks the approvers in
 * order until one refuses, changes the flag, runs the listeners and finally stamps the time.
 * Forced calls skip the approvers but keep the rest of that path. The tests read the outcome from
 * the activity's state, from vectors filled by the callbacks and from the captured log. Frames are
 * advanced where a time stamp must differ from zero or from an earlier one.
 */
#include "primitives/Activity.hpp"
#include "support/RuntimeFixture.hpp"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using Engine::LogLevel;

namespace {

// Compared with the logged text as a whole, so a change of wording in the activity has to be
// repeated here.
const std::string NoTryerWarning =
    "[Activity] - You tried to start an activity which has no tryer (if no one "
    "checks if the activity can start, it won't start).";

// An approver list of fixed answers that records which of them were asked.
TryerDelegate Answers(std::vector<bool> answers, std::vector<int>& asked)
{
    TryerDelegate tryers;
    for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
        // The bool conversion matters: indexing a vector of bool yields a proxy, and capturing
        // that would leave the callable pointing into a vector that is gone once this function
        // returns. The asked vector is captured by reference and must outlive the delegate.
        tryers += [i, answer = bool(answers[i]), &asked] {
            asked.push_back(i);
            return answer;
        };
    }
    return tryers;
}

// A single approver that agrees, for tests in which approval must not be the reason for a failure.
TryerDelegate Yes()
{
    return TryerDelegate().With([] { return true; });
}

} // namespace

// Holds one plain activity and the records of its listeners. Start and stop listeners append to
// the same two vectors, so the entries stand in the order in which the notifications ran.
class ActivityTest : public RuntimeTest {
protected:
    // Start and stop listeners that count their calls and record what they saw.
    void Listen()
    {
        activity.AddStartListener([this] {
            ++starts;
            // Read inside the callback, because the point is what a listener can observe halfway
            // through a change, not the state after the call returns.
            sawActive.push_back(activity.IsActive());
            sawTime.push_back(activity.LastStartTime());
        });
        activity.AddStopListener([this] {
            ++stops;
            sawActive.push_back(activity.IsActive());
            sawTime.push_back(activity.LastEndTime());
        });
    }

    Activity<> activity;
    int starts = 0;
    int stops = 0;
    std::vector<bool> sawActive;
    std::vector<float> sawTime;
};

TEST_F(ActivityTest, ANewActivityIsOffAndCannotBeStopped)
{
    // Declared without angle brackets to prove that the class template deduces its empty parameter
    // list.
    Activity plain;
    static_assert(std::is_same_v<decltype(plain), Activity<>>, "the plain form is deduced");
    EXPECT_FALSE(plain.IsActive());
    Listen();
    // With an agreeing stop approver in place, the failed TryStop can only come from the activity
    // being off.
    activity.SetStopTryer(Yes());
    EXPECT_FALSE(activity.IsActive());
    EXPECT_EQ(activity.LastStartTime(), 0);
    EXPECT_EQ(activity.LastEndTime(), 0);
    EXPECT_FALSE(activity.TryStop());
    activity.ForceStop();
    EXPECT_FALSE(activity.IsActive());
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ActivityTest, TryStartWithoutStartTryerWarnsOncePerCallAndForceStartDoesNot)
{
    Listen();
    EXPECT_FALSE(activity.TryStart());
    // Passing true does not get round the need for an approver: this call fails as well and adds
    // the second warning.
    EXPECT_FALSE(activity.TryStart(true));
    EXPECT_FALSE(activity.IsActive());
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(log.Texts(LogLevel::Warning), (std::vector<std::string>{NoTryerWarning, NoTryerWarning}));
    EXPECT_EQ(log.Lines().size(), 2u);

    log.Clear();
    activity.ForceStart();
    EXPECT_TRUE(activity.IsActive());
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ActivityTest, TryStartOnAnActiveActivityAsksNobodyAndWarnsNothing)
{
    std::vector<int> asked;
    // The state check has to come before both the approvers and the warning. The first round would
    // show an approver being asked, the second a warning being logged.
    for (bool withTryer : {true, false}) {
        SCOPED_TRACE(withTryer ? "with a start tryer" : "without a start tryer");
        Activity<> on;
        on.ForceStart();
        on.SetStartTryer(withTryer ? Answers({true}, asked) : TryerDelegate());
        EXPECT_FALSE(on.TryStart(false));
        EXPECT_TRUE(on.IsActive());
        EXPECT_TRUE(asked.empty());
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(ActivityTest, ApprovalWalkStopsAtTheFirstRefusal)
{
    // The same rows serve starting and stopping, so started also means stopped in the second half
    // of the loop.
    struct Case {
        std::vector<bool> answers;
        bool started;
        std::vector<int> asked;
    };
    // In the first row approver 0 agrees and approver 1 refuses, so approver 2 is not reached and
    // the record is {0, 1}. Only the row with three agreeing approvers gets through the whole
    // list.
    const std::vector<Case> cases = {
        {{true, false, true}, false, {0, 1}},
        {{false, true}, false, {0}},
        {{true, true, true}, true, {0, 1, 2}},
        // Unlike invoking the list as a whole, a refusal early on is not outvoted by a later yes.
        {{false, false, true}, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        std::vector<int> asked;
        Activity<> fresh;
        fresh.SetStartTryer(Answers(c.answers, asked));
        EXPECT_EQ(fresh.TryStart(), c.started);
        EXPECT_EQ(fresh.IsActive(), c.started);
        EXPECT_EQ(asked, c.asked);

        // The record is emptied so that it holds only the stop approvers. The activity is forced
        // on before they are set, and a successful stop leaves it off, hence the negated check.
        asked.clear();
        Activity<> on;
        on.ForceStart();
        on.SetStopTryer(Answers(c.answers, asked));
        EXPECT_EQ(on.TryStop(), c.started);
        EXPECT_EQ(on.IsActive(), !c.started);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(ActivityTest, SetTryerReplacesTheWholeList)
{
    std::vector<int> asked;
    activity.SetStartTryer(Answers({false}, asked));
    // Had the lists been joined, the refusal from the first one would have ended the walk and the
    // start would have failed.
    activity.SetStartTryer(Answers({true, true}, asked));
    EXPECT_TRUE(activity.TryStart());
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));

    activity.ForceStop();
    // An empty delegate counts as having no approver, so the next try fails and brings back the
    // warning.
    activity.SetStartTryer(TryerDelegate());
    EXPECT_FALSE(activity.TryStart());
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{NoTryerWarning});
}

TEST_F(ActivityTest, FlagChangesBeforeListenersAndTimeAfterThem)
{
    Listen();
    activity.SetStartTryer(Yes());
    activity.SetStopTryer(Yes());
    // Moves the game time away from zero, since a stamp of zero could not be told from a missing
    // one.
    Frames(30);
    const float startedAt = Engine::Time::GameTime();
    ASSERT_GT(startedAt, 0);
    EXPECT_TRUE(activity.TryStart());
    EXPECT_EQ(activity.LastStartTime(), startedAt);

    Frames(30);
    const float stoppedAt = Engine::Time::GameTime();
    EXPECT_TRUE(activity.TryStop());
    EXPECT_EQ(activity.LastEndTime(), stoppedAt);
    EXPECT_EQ(activity.LastStartTime(), startedAt);

    // The start listener already sees the activity on and the stop listener sees it off. Both
    // still read a time of 0, because the stamp is written after the notification.
    EXPECT_EQ(sawActive, (std::vector<bool>{true, false}));
    EXPECT_EQ(sawTime, (std::vector<float>{0, 0})) << "listeners see the previous time";
}

TEST_F(ActivityTest, WithoutListenersTheTimesStayPut)
{
    activity.SetStartTryer(Yes());
    activity.SetStopTryer(Yes());
    // Time has moved on by here, so the zeros below mean that no stamp was written, although the
    // flag did change. Both the tried and the forced calls skip the stamp when nobody listens.
    Frames(10);
    EXPECT_TRUE(activity.TryStart());
    EXPECT_TRUE(activity.IsActive());
    EXPECT_TRUE(activity.TryStop());
    activity.ForceStart();
    activity.ForceStop();
    EXPECT_EQ(activity.LastStartTime(), 0);
    EXPECT_EQ(activity.LastEndTime(), 0);
}

TEST_F(ActivityTest, TryStopWithoutStopTryerFailsSilently)
{
    // Unlike a start without an approver, a stop without one leaves no warning in the log.
    activity.ForceStart();
    EXPECT_FALSE(activity.TryStop());
    EXPECT_TRUE(activity.IsActive());
    EXPECT_TRUE(log.Lines().empty());
}

// Runs each operation from a known state with agreeing approvers, so the result depends on the
// state and the bypass flag alone. The bypass lets an active activity start again, which notifies
// the start listeners without a stop in between.
TEST_F(ActivityTest, StateTable)
{
    enum class Op { TryStart, TryStartBypass, ForceStart, ForceStartBypass, TryStop, ForceStop };
    struct Case {
        const char* name;
        bool on;
        Op op;
        // Only the Try operations report success. For the forced ones no value is taken and the
        // expected result stays false, even where the state changes.
        bool result;
        bool onAfter;
        int starts;
        int stops;
    };
    const std::vector<Case> cases = {
        {"off TryStart", false, Op::TryStart, true, true, 1, 0},
        {"off TryStart(true)", false, Op::TryStartBypass, true, true, 1, 0},
        {"off ForceStart", false, Op::ForceStart, false, true, 1, 0},
        {"off TryStop", false, Op::TryStop, false, false, 0, 0},
        {"off ForceStop", false, Op::ForceStop, false, false, 0, 0},
        {"on TryStart", true, Op::TryStart, false, true, 0, 0},
        {"on TryStart(true) starts again", true, Op::TryStartBypass, true, true, 1, 0},
        {"on ForceStart", true, Op::ForceStart, false, true, 0, 0},
        {"on ForceStart(true) starts again", true, Op::ForceStartBypass, false, true, 1, 0},
        {"on TryStop", true, Op::TryStop, true, false, 0, 1},
        {"on ForceStop", true, Op::ForceStop, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Activity<> a;
        a.SetStartTryer(Yes());
        a.SetStopTryer(Yes());
        // Switched on before the listeners are added, so this preparatory start is not counted.
        if (c.on) {
            a.ForceStart();
        }
        int heardStarts = 0;
        int heardStops = 0;
        a.AddStartListener([&heardStarts] { ++heardStarts; });
        a.AddStopListener([&heardStops] { ++heardStops; });
        bool result = false;
        switch (c.op) {
        case Op::TryStart:
            result = a.TryStart();
            break;
        case Op::TryStartBypass:
            result = a.TryStart(true);
            break;
        case Op::ForceStart:
            a.ForceStart();
            break;
        case Op::ForceStartBypass:
            a.ForceStart(true);
            break;
        case Op::TryStop:
            result = a.TryStop();
            break;
        case Op::ForceStop:
            a.ForceStop();
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(a.IsActive(), c.onAfter);
        EXPECT_EQ(heardStarts, c.starts);
        EXPECT_EQ(heardStops, c.stops);
    }
}

TEST_F(ActivityTest, BypassAsksTheApproversAgainAndMovesTheStartTime)
{
    std::vector<int> asked;
    Listen();
    activity.SetStartTryer(Answers({true}, asked));
    EXPECT_TRUE(activity.TryStart());
    Frames(5);
    // The bypass skips only the check for being active. The approver is asked a second time, which
    // gives the record {0, 0}, and the start time moves to the current frame.
    EXPECT_TRUE(activity.TryStart(true));
    EXPECT_EQ(asked, (std::vector<int>{0, 0}));
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(activity.LastStartTime(), Engine::Time::GameTime());
}

// An exception from a listener leaves through TryStart and nothing is rolled back. The activity
// stays on, the remaining listeners are skipped, and the time keeps its old value because the
// stamp would have come after them.
TEST_F(ActivityTest, AListenerFailureStopsTheNotificationAfterTheFlagChanged)
{
    activity.SetStartTryer(Yes());
    bool laterCalled = false;
    activity.AddStartListener([] { throw std::runtime_error("listener failed"); });
    activity.AddStartListener([&laterCalled] { laterCalled = true; });
    Frames(3);
    EXPECT_THROW(activity.TryStart(), std::runtime_error);
    EXPECT_TRUE(activity.IsActive());
    EXPECT_FALSE(laterCalled);
    EXPECT_EQ(activity.LastStartTime(), 0);
}

// Approvers run before the flag is touched, so an exception from one leaves the activity off and
// its listeners uncalled.
TEST_F(ActivityTest, AnApproverFailureChangesNothing)
{
    Listen();
    activity.SetStartTryer(
        TryerDelegate().With([]() -> bool { throw std::runtime_error("approver failed"); }));
    EXPECT_THROW(activity.TryStart(), std::runtime_error);
    EXPECT_FALSE(activity.IsActive());
    EXPECT_EQ(starts, 0);
}

TEST_F(ActivityTest, ListenerRegistrationsFollowTheCallbackListRules)
{
    int heard = 0;
    // Kept in a variable because a removal has to name the same callable that was added.
    const Activity<>::Listener listener = [&heard] { ++heard; };
    activity.AddStartListener(listener);
    activity.AddStartListener(listener);
    activity.ForceStart();
    EXPECT_EQ(heard, 2);

    // One removal takes out one of the two registrations, and removing an unknown callable does
    // nothing. The next start therefore adds a single call, 2 + 1 = 3, and after the second
    // removal the count stays there.
    activity.RemoveStartListener(listener);
    activity.RemoveStartListener([] {});
    // The activity is still on, so without the bypass this call would notify nobody.
    activity.ForceStart(true);
    EXPECT_EQ(heard, 3);

    activity.RemoveStartListener(listener);
    activity.ForceStart(true);
    EXPECT_EQ(heard, 3);
}

TEST_F(ActivityTest, AListenerAddedDuringANotificationHearsTheNextOne)
{
    int late = 0;
    // A notification works on the list as it was when it began. The first stop adds a listener but
    // does not run it; the second stop runs that one and adds another, which stays unheard, so
    // late ends at 1.
    activity.AddStopListener([this, &late] { activity.AddStopListener([&late] { ++late; }); });
    activity.ForceStart();
    activity.ForceStop();
    EXPECT_EQ(late, 0);
    activity.ForceStart();
    activity.ForceStop();
    EXPECT_EQ(late, 1);
}

TEST_F(ActivityTest, ACopyKeepsStateAndListenersButChangesApart)
{
    Listen();
    activity.ForceStart();
    Activity<> copy = activity;
    EXPECT_TRUE(copy.IsActive());
    // The listeners capture the fixture, so those of the copy and of the original raise the same
    // counter. Stopping the copy runs two of them, and stopping the original then runs its single
    // one, giving 3.
    copy.AddStopListener([this] { ++stops; });
    copy.ForceStop();
    EXPECT_EQ(stops, 2) << "the copy runs the original's listener and its own";
    EXPECT_TRUE(activity.IsActive());
    activity.ForceStop();
    EXPECT_EQ(stops, 3);
}

// Holds an activity that carries a string. The approvers for starting and stopping share one
// record, so it shows who was asked across both directions.
class ParameterActivityTest : public RuntimeTest {
protected:
    using Tryer = Activity<std::string>::ActivityTryerDelegate;

    // An approver that records what it was asked about and answers `answer`.
    Tryer Approver(const bool& answer)
    {
        return Tryer().With([this, &answer](std::string p) {
            asked.push_back(p);
            return answer;
        });
    }

    Activity<std::string> activity;
    std::vector<std::string> asked;
};

TEST_F(ParameterActivityTest, ParameterIsTheDefaultUntilTheFirstStart)
{
    EXPECT_EQ(activity.Parameter(), "");
    EXPECT_EQ(Activity<int>().Parameter(), 0);
}

TEST_F(ParameterActivityTest, ARefusedStartKeepsTheOldParameter)
{
    bool answer = false;
    activity.SetStartTryer(Approver(answer));
    activity.AddStartListener([] { FAIL() << "a refused start announces nothing"; });
    // The approver receives "jump" as an argument, but the activity stores it only once the start
    // is approved.
    EXPECT_FALSE(activity.TryStart("jump"));
    EXPECT_EQ(asked, std::vector<std::string>{"jump"});
    EXPECT_EQ(activity.Parameter(), "");
    EXPECT_FALSE(activity.IsActive());
}

TEST_F(ParameterActivityTest, ListenersSeeTheNewParameterAndStopApproversReceiveIt)
{
    bool yes = true;
    activity.SetStartTryer(Approver(yes));
    activity.SetStopTryer(Approver(yes));
    std::string seen;
    activity.AddStartListener([this, &seen] { seen = activity.Parameter(); });
    EXPECT_TRUE(activity.TryStart("jump"));
    EXPECT_EQ(seen, "jump");

    EXPECT_FALSE(activity.TryStart("slide")) << "an active activity with a parameter is never restarted";
    EXPECT_TRUE(activity.TryStop());
    // The first entry comes from the start and the second from the stop, which passes on the
    // stored parameter. "slide" is missing because an active activity refuses before asking.
    EXPECT_EQ(asked, (std::vector<std::string>{"jump", "jump"}));
    EXPECT_EQ(activity.Parameter(), "jump");
    EXPECT_FALSE(activity.IsActive());
}

TEST_F(ParameterActivityTest, ForceStartOnAnActiveActivityChangesNothing)
{
    int starts = 0;
    activity.AddStartListener([&starts] { ++starts; });
    activity.ForceStart("jump");
    Frames(4);
    // Ignored as a whole: the parameter, the listener count and the start time all stay as the
    // first start left them.
    activity.ForceStart("slide");
    EXPECT_EQ(activity.Parameter(), "jump");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(activity.LastStartTime(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ParameterActivityTest, TryStartWithoutStartTryerWarns)
{
    EXPECT_FALSE(activity.TryStart("jump"));
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{NoTryerWarning});
    EXPECT_EQ(activity.Parameter(), "");
}

TEST_F(ParameterActivityTest, StopsStampTheEndTime)
{
    bool yes = true;
    activity.SetStopTryer(Approver(yes));
    // Begins at -1 so that a listener which never ran cannot pass for one that saw the initial
    // time of 0.
    float heardAt = -1;
    activity.AddStopListener([this, &heardAt] { heardAt = activity.LastEndTime(); });
    activity.ForceStart("jump");
    Frames(6);
    EXPECT_TRUE(activity.TryStop());
    EXPECT_EQ(heardAt, 0);
    EXPECT_EQ(activity.LastEndTime(), Engine::Time::GameTime());
    activity.ForceStart("slide");
    Frames(6);
    activity.ForceStop();
    EXPECT_EQ(activity.LastEndTime(), Engine::Time::GameTime());
    EXPECT_EQ(activity.Parameter(), "slide");
}
