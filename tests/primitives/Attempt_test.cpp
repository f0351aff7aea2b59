/*
 * Covers an attempt, which asks its tryer and, if the answer is yes, runs its listeners and then
 * stamps the time. It keeps no on or off state, so it can succeed again and again. The tryer is a
 * callback list invoked as a whole, so all of its callables run and the last answer counts.
 * Arguments given to Try go to the tryer and to the listeners alike.
 */
#include "primitives/Attempt.hpp"
#include "support/RuntimeFixture.hpp"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Gives each test a fresh attempt and a record of the tryer callables that ran.
class AttemptTest : public RuntimeTest {
protected:
    // A tryer value of fixed answers, each recording that it ran.
    TryerDelegate Answers(std::vector<bool> answers)
    {
        TryerDelegate tryer;
        for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
            // The answer is converted to a real bool because indexing a vector of bool gives a
            // proxy into the local vector, which would dangle after the return.
            tryer += [this, i, answer = bool(answers[i])] {
                asked.push_back(i);
                return answer;
            };
        }
        return tryer;
    }

    Attempt<> attempt;
    std::vector<int> asked;
};

TEST_F(AttemptTest, ANewAttemptFailsQuietly)
{
    int heard = 0;
    attempt.AddListener([&heard] { ++heard; });
    // Without a tryer the attempt fails, but nothing is logged.
    EXPECT_FALSE(attempt.Try());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(attempt.LastExecutionTime(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AttemptTest, TheTryerValueIsInvokedAsAWholeAndItsLastAnswerDecides)
{
    struct Case {
        std::vector<bool> answers;
        bool succeeded;
    };
    // In {true, false} the early yes is overruled by the final no, while {false, true} succeeds.
    // An approval that stopped at the first refusal would fail that second row.
    const std::vector<Case> cases = {
        {{true}, true},
        {{false}, false},
        {{false, true}, true},
        {{true, false}, false},
        {{false, false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answers));
        asked.clear();
        int heard = 0;
        Attempt<> fresh;
        fresh.AddListener([&heard] { ++heard; });
        fresh.SetTryer(Answers(c.answers));
        EXPECT_EQ(fresh.Try(), c.succeeded);
        EXPECT_EQ(heard, c.succeeded ? 1 : 0);
        EXPECT_EQ(asked.size(), c.answers.size()) << "every callable of the tryer runs";
    }
}

TEST_F(AttemptTest, ASuccessStampsTheTimeAfterTheListenersAndOnlyWithListeners)
{
    attempt.SetTryer(Answers({true}));
    Frames(12);
    EXPECT_TRUE(attempt.Try());
    EXPECT_EQ(attempt.LastExecutionTime(), 0) << "no listener, no stamp";

    std::vector<float> seen;
    attempt.AddListener([this, &seen] { seen.push_back(attempt.LastExecutionTime()); });
    EXPECT_TRUE(attempt.Try());
    // Read after the attempt, yet equal to its stamp, because game time moves only when frames are
    // run.
    const float first = Engine::Time::GameTime();
    EXPECT_EQ(attempt.LastExecutionTime(), first);
    Frames(12);
    EXPECT_TRUE(attempt.Try());
    // The first success shows the listener 0 and the second shows it the stamp of the first, so
    // the time is written after the listeners.
    EXPECT_EQ(seen, (std::vector<float>{0, first})) << "a listener sees the previous time";
    EXPECT_EQ(attempt.LastExecutionTime(), Engine::Time::GameTime());
}

TEST_F(AttemptTest, ARefusedTryRunsNoListenerAndKeepsTheTime)
{
    int heard = 0;
    attempt.AddListener([&heard] { ++heard; });
    attempt.SetTryer(Answers({true}));
    Frames(3);
    attempt.Try();
    const float stamped = attempt.LastExecutionTime();
    attempt.SetTryer(Answers({false}));
    // Lets time pass so that a wrongly renewed stamp would differ from the stored one.
    Frames(3);
    EXPECT_FALSE(attempt.Try());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(attempt.LastExecutionTime(), stamped);
}

TEST_F(AttemptTest, SetTryerReplacesAndAnEmptyValueRemovesIt)
{
    attempt.SetTryer(Answers({false}));
    attempt.SetTryer(Answers({true}));
    EXPECT_TRUE(attempt.Try());
    // Both tryers would record index 0, so the single entry together with the success shows that
    // only the replacement ran.
    EXPECT_EQ(asked, std::vector<int>{0});
    // An empty value puts the attempt back into its state without a tryer: it fails and the record
    // does not grow.
    attempt.SetTryer(TryerDelegate());
    EXPECT_FALSE(attempt.Try());
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(AttemptTest, ListenerRegistrationsFollowTheCallbackListRules)
{
    int heard = 0;
    const Attempt<>::Listener listener = [&heard] { ++heard; };
    attempt.SetTryer(Answers({true}));
    attempt.AddListener(listener);
    attempt.AddListener(listener);
    attempt.Try();
    EXPECT_EQ(heard, 2);
    // Removes one of two equal registrations, and the unknown callable below removes none, so the
    // next attempt adds one call to reach 3.
    attempt.RemoveListener(listener);
    attempt.RemoveListener([] {});
    attempt.Try();
    EXPECT_EQ(heard, 3);
}

TEST_F(AttemptTest, FailuresPassToTheCaller)
{
    attempt.SetTryer(TryerDelegate().With([]() -> bool { throw std::runtime_error("tryer failed"); }));
    EXPECT_THROW(attempt.Try(), std::runtime_error);

    bool laterCalled = false;
    attempt.SetTryer(Answers({true}));
    attempt.AddListener([] { throw std::runtime_error("listener failed"); });
    attempt.AddListener([&laterCalled] { laterCalled = true; });
    Frames(2);
    // The exception ends the call between the first listener and the stamp, so the second listener
    // is skipped and the time stays 0 although two frames have passed.
    EXPECT_THROW(attempt.Try(), std::runtime_error);
    EXPECT_FALSE(laterCalled);
    EXPECT_EQ(attempt.LastExecutionTime(), 0);
}

TEST_F(AttemptTest, ArgumentsReachTheTryerAndEveryListenerUnchanged)
{
    using Pair = std::pair<std::string, int>;
    Attempt<std::string, int> two;
    std::vector<std::string> calls;
    // The tryer decides by the number, so 3 passes and 0 is refused, which keeps the listeners out
    // of the last recorded call.
    two.SetTryer(Attempt<std::string, int>::GenericTryerDelegate().With([&calls](std::string s, int n) {
        calls.push_back("tryer " + s + " " + std::to_string(n));
        return n > 0;
    }));
    two.AddListener(
        [&calls](std::string s, int n) { calls.push_back("first " + s + " " + std::to_string(n)); });
    two.AddListener(
        [&calls](std::string s, int n) { calls.push_back("second " + s + " " + std::to_string(n)); });
    EXPECT_TRUE(two.Try("gate", 3));
    EXPECT_FALSE(two.Try("wall", 0));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"tryer gate 3", "first gate 3", "second gate 3", "tryer wall 0"}));

    // A pair given as the single argument must arrive as one value and not be spread over two
    // parameters.
    Attempt<Pair> one;
    Pair heard;
    one.SetTryer(Attempt<Pair>::GenericTryerDelegate().With([](Pair p) { return p.second == 7; }));
    one.AddListener([&heard](Pair p) { heard = p; });
    EXPECT_TRUE(one.Try({"seven", 7}));
    EXPECT_EQ(heard, (Pair{"seven", 7}));
}

// Runs without the runtime fixture, so a plain attempt can be created and refused with no engine
// set up by the test.
TEST(AttemptForms, ThePlainFormIsDeducedAndUsesTheSharedTryerType)
{
    Attempt plain;
    static_assert(std::is_same_v<decltype(plain), Attempt<>>);
    static_assert(std::is_same_v<Attempt<>::GenericTryerDelegate, TryerDelegate>);
    EXPECT_FALSE(plain.Try());
}
