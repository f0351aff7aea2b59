/*
 * Pins down how a callback list orders, matches, removes and runs its members, and how it shares
 * them through immutable snapshots. Most tests use listeners that append their names to one log;
 * Heard empties that log, invokes the list and returns what was written, so an expected vector
 * states both who ran and in which order. Snapshot pointers are compared directly where a test
 * must show that lists share storage or that nothing was copied. The remaining tests cover return
 * values, arguments and which conversions are refused.
 */
#include "platform/core/CallbackList.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Listeners = Engine::CallbackList<void()>;
using Listener = Engine::Delegate<void()>;

// Runs the list and gathers the names in the order heard.
std::vector<std::string> Heard(const Listeners& list, std::vector<std::string>& log)
{
    // Clearing first keeps names from an earlier run out of the result. The log passed in must be
    // the one the listeners write to.
    log.clear();
    list.Invoke();
    return log;
}

// Supplies three listeners that share one method but are bound to different objects, so only the
// object tells them apart. The declaration order matters: the log comes before the Named objects
// that point to it, and those come before the delegates bound to them.
class CallbackListTest : public ::testing::Test {
protected:
    // Each listener records its name, so the order of the calls is observable.
    struct Named {
        std::vector<std::string>* log;
        std::string name;
        void Hear() { log->push_back(name); }
    };

    std::vector<std::string> log;
    Named a{&log, "A"};
    Named b{&log, "B"};
    Named c{&log, "C"};
    Listener A{&a, &Named::Hear};
    Listener B{&b, &Named::Hear};
    Listener C{&c, &Named::Hear};
};

TEST_F(CallbackListTest, AddAndRemoveRules)
{
    struct Step {
        bool add;
        char who;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> heard;
    };
    // The third case fixes which duplicate goes: A, B, A without A must give A, B. Taking the
    // first match would give B, A instead.
    const std::vector<Case> cases = {
        {"append keeps order", {{true, 'A'}, {true, 'B'}, {true, 'C'}}, {"A", "B", "C"}},
        {"duplicate runs twice", {{true, 'A'}, {true, 'A'}}, {"A", "A"}},
        {"remove takes the last equal occurrence",
         {{true, 'A'}, {true, 'B'}, {true, 'A'}, {false, 'A'}},
         {"A", "B"}},
        {"remove once leaves one registration", {{true, 'B'}, {true, 'B'}, {false, 'B'}}, {"B"}},
        {"remove an absent member changes nothing", {{true, 'A'}, {true, 'B'}, {false, 'C'}}, {"A", "B"}},
        {"remove from an empty list", {{false, 'A'}}, {}},
        {"remove the only member", {{true, 'A'}, {false, 'A'}}, {}},
        {"remove in the middle", {{true, 'A'}, {true, 'B'}, {true, 'C'}, {false, 'B'}}, {"A", "C"}},
    };
    for (const Case& one : cases) {
        Listeners list;
        for (const Step& step : one.steps) {
            // Any letter other than 'A' or 'B' selects C.
            const Listener& who = step.who == 'A' ? A : step.who == 'B' ? B : C;
            if (step.add) {
                list += who;
            } else {
                list -= who;
            }
        }
        EXPECT_EQ(Heard(list, log), one.heard) << one.name;
        EXPECT_EQ(list.Count(), one.heard.size()) << one.name;
        EXPECT_EQ(list.IsEmpty(), one.heard.empty()) << one.name;
    }
}

TEST_F(CallbackListTest, RemoveMatchesTheSameMethodOnTheSameObjectOnly)
{
    Listeners list;
    list.Add(A);
    list.Add(B);
    // A freshly built delegate equals the stored one when object and method match. If only the
    // method were compared, B, as the last match, would be removed and "A" would be heard.
    list.Remove(Listener(&a, &Named::Hear));
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(list.Contains(A));
    EXPECT_TRUE(list.Contains(Listener(&b, &Named::Hear)));
}

TEST_F(CallbackListTest, ABoundMethodAndAMethodPointerRemoveEachOther)
{
    Listeners list;
    list += Listener::Bind<&Named::Hear>(&a);
    list += B;
    list += Listener::Bind<&Named::Hear>(&c);
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"A", "B", "C"}));
    // Equality is checked both ways: a delegate made from a method pointer removes a bound one
    // here, and the next line does the reverse.
    list -= A;
    list -= Listener::Bind<&Named::Hear>(&b);
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(list.Contains(C));
}

TEST_F(CallbackListTest, SeparatelyMadeLambdasAreDifferentMembers)
{
    const auto body = [this] { log.push_back("L"); };
    Listeners list;
    const Listener kept = body;
    list += kept;
    // Wrapping the same lambda again makes a member that equals nothing in the list, so nothing is
    // removed. To take a lambda out later, the caller has to keep the delegate that was added, as
    // kept does.
    list -= Listener(body);
    EXPECT_EQ(list.Count(), 1u);
    list -= kept;
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(CallbackListTest, ChangesDuringInvokeApplyToTheNextInvoke)
{
    Listeners list;
    // Each invoke runs the members present when it began. The first run hears adder and B while
    // the list becomes adder, C; the second hears those two and appends another C, its removal of
    // B finding nothing; the third therefore hears C twice.
    list += [&] {
        log.push_back("adder");
        list += C;
        list -= B;
    };
    list += B;
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"adder", "B"}));
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"adder", "C"}));
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"adder", "C", "C"}));
}

TEST_F(CallbackListTest, ClearDuringInvokeKeepsTheCurrentInvoke)
{
    Listeners list;
    list += [&] {
        log.push_back("clear");
        list.Clear();
    };
    list += A;
    // A still runs although the list was emptied before its turn.
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"clear", "A"}));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(CallbackListTest, AThrowingMemberStopsTheInvokeAndReachesTheInvoker)
{
    Listeners list;
    list += A;
    list += [] { throw std::runtime_error("listener failed"); };
    list += B;
    // The log is cleared by hand because Heard would not return when a member throws.
    log.clear();
    EXPECT_THROW(
        {
            try {
                list();
            } catch (const std::runtime_error& e) {
                // The inner catch checks the message, then rethrows so that EXPECT_THROW still
                // sees the exception type.
                EXPECT_STREQ(e.what(), "listener failed");
                throw;
            }
        },
        std::runtime_error);
    // B comes after the throwing member and is not called, yet all three members stay registered.
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    EXPECT_EQ(list.Count(), 3u);
}

TEST(CallbackList, ReturnsTheLastMembersValue)
{
    struct Case {
        const char* name;
        std::vector<bool> answers;
        bool result;
    };
    const std::vector<Case> cases = {
        {"empty gives the default", {}, false},
        {"one member", {true}, true},
        {"last decides over an earlier false", {false, true}, true},
        {"last decides over an earlier true", {true, false}, false},
    };
    for (const Case& c : cases) {
        int calls = 0;
        Engine::CallbackList<bool()> tryers;
        for (const bool answer : c.answers) {
            tryers += [answer, &calls] {
                ++calls;
                return answer;
            };
        }
        EXPECT_EQ(tryers.Invoke(), c.result) << c.name;
        // The call count shows that an early true or false does not cut the run short, even though
        // only the last answer is returned.
        EXPECT_EQ(calls, static_cast<int>(c.answers.size())) << c.name << ": every member runs";
    }
}

TEST(CallbackList, EmptyListWithAResultGivesItsDefault)
{
    const Engine::CallbackList<std::string(int)> empty;
    EXPECT_EQ(empty.Invoke(3), "");
    const Engine::CallbackList<int(int)> numbers;
    EXPECT_EQ(numbers(3), 0);
}

TEST(CallbackList, EveryMemberGetsTheSameArguments)
{
    std::vector<std::string> seen;
    Engine::CallbackList<void(std::string, int)> list;
    for (int i = 0; i < 3; ++i) {
        // The text is taken by value, so every member needs its own intact copy. Had the argument
        // been moved into the first member, later ones could record something other than "x7".
        list += [&seen](std::string text, int n) { seen.push_back(text + std::to_string(n)); };
    }
    list.Invoke("x", 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"x7", "x7", "x7"}));
}

TEST_F(CallbackListTest, WithAndWithoutLeaveTheSourceUnchanged)
{
    const Listeners source = Listeners().With(A).With(B).With(A);
    const Listeners added = source.With(C);
    // Without follows the same rule as removal: the last A goes, so A, B, A becomes A, B.
    const Listeners removed = source.Without(A);
    EXPECT_EQ(Heard(source, log), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(Heard(added, log), (std::vector<std::string>{"A", "B", "A", "C"}));
    EXPECT_EQ(Heard(removed, log), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(source.Without(C).Snapshot(), source.Snapshot()) << "absent member: same snapshot, no copy";
}

TEST_F(CallbackListTest, CopiesShareTheSnapshotUntilOneChanges)
{
    Listeners original;
    original += A;
    const Listeners copy = original;
    EXPECT_EQ(copy.Snapshot(), original.Snapshot());
    // Changing one list gives it a new snapshot and leaves the shared one alone, so the copy still
    // holds just A.
    original += B;
    EXPECT_NE(copy.Snapshot(), original.Snapshot());
    EXPECT_EQ(Heard(copy, log), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Heard(original, log), (std::vector<std::string>{"A", "B"}));
}

TEST_F(CallbackListTest, EmptyListHasNoSnapshot)
{
    Listeners list;
    EXPECT_EQ(list.Snapshot(), nullptr);
    EXPECT_TRUE(list.Members().empty());
    list += A;
    list -= A;
    // Removing the last member brings back the null snapshot, so code that reads Snapshot must
    // expect null for an empty list.
    EXPECT_EQ(list.Snapshot(), nullptr);
    // A list built from a non-null but empty vector also has to count as empty.
    EXPECT_TRUE(Listeners(std::make_shared<const std::vector<Listener>>()).IsEmpty());
}

TEST_F(CallbackListTest, MembersAndSnapshotAdoption)
{
    const Listeners list = Listeners().With(A).With(B);
    const auto members = list.Members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], A);
    EXPECT_EQ(members[1], B);
    // A list built from another's snapshot takes over its members in the same order.
    const Listeners adopted(list.Snapshot());
    EXPECT_EQ(Heard(adopted, log), (std::vector<std::string>{"A", "B"}));
}

// An empty member would make every later invoke throw, so it is never added.
TEST_F(CallbackListTest, EmptyDelegateIsNotAdded)
{
    Listeners list;
    list += A;
    list += Listener();
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(Heard(list, log), (std::vector<std::string>{"A"}));
    // With an empty delegate there is nothing to append, so the result keeps the very same
    // snapshot.
    EXPECT_EQ(list.With(Listener()).Snapshot(), list.Snapshot());
}

// Adding a whole list as one member would freeze a copy of it and hide its members from approval walks.
TEST(CallbackList, IsNotConvertibleToAMember)
{
    // Delegates accept callables such as lambdas, and a list is callable too, so it has to be
    // ruled out explicitly. The second check covers direct construction from a non-const list with
    // a result type; the extra parentheses keep the template commas from splitting the macro
    // argument.
    EXPECT_FALSE((std::is_convertible_v<Engine::CallbackList<void()>, Engine::Delegate<void()>>));
    EXPECT_FALSE((std::is_constructible_v<Engine::Delegate<bool()>, Engine::CallbackList<bool()>&>));
}

} // namespace
