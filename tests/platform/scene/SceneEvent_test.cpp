/*
 * Exercises scene events, which call two lists on Invoke: persistent listeners, bound by target
 * object and method name, and then listeners added from code. The tests bind methods of the
 * fixture's runner and target components, invoke the event and read the counters those methods
 * change. Together they fix the order of the lists, which methods fit an event's argument, and
 * what happens when a listener edits the lists, throws, or has lost its target.
 */
#include "platform/scene/SceneEvent.hpp"

#include "SceneTestTypes.hpp"
#include "platform/core/Errors.hpp"
#include "support/RuntimeFixture.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class SceneEventTest : public RuntimeTest {
protected:
    // Members initialise in declaration order, so the object must stay above the two components
    // that are added to it.
    GameObject& object = GameObject::Create("Listeners");
    SceneTestRunner& runner = object.AddComponent<SceneTestRunner>();
    SceneTestTarget& target = object.AddComponent<SceneTestTarget>();
};

TEST_F(SceneEventTest, PersistentListenersRunBeforeRunTimeOnesInOrder)
{
    SceneEvent<> event;
    std::vector<std::string> calls;
    // The text records the hit count at the moment the listener runs. "code 1" therefore proves
    // that Hit ran first, although this listener was added before it.
    event.AddListener([&] { calls.push_back("code " + std::to_string(target.hits)); });
    ASSERT_TRUE(event.AddPersistentListener(&target, "Hit"));
    ASSERT_TRUE(event.AddPersistentListener(&runner, "Tap"));

    event.Invoke();

    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(runner.taps, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"code 1"});
    EXPECT_EQ(event.PersistentListenerCount(), 2);
    EXPECT_EQ(event.GetPersistentMethodName(1), "Tap");
    EXPECT_EQ(event.GetPersistentTarget(0), Ref<Object>(&target));
    // Two persistent listeners occupy indices 0 and 1, so 2 is the first index out of range. On an
    // empty event even 0 throws.
    EXPECT_THROW(event.GetPersistentTarget(2), ArgumentError);
    EXPECT_THROW(SceneEvent<>().GetPersistentMethodName(0), ArgumentError);
}

TEST_F(SceneEventTest, OneArgumentReachesMethodsWithAndWithoutIt)
{
    SceneEvent<float> event;
    ASSERT_TRUE(event.AddPersistentListener(&runner, "Value"));
    // Tap takes no argument, yet it binds to a float event; the value is dropped for it.
    ASSERT_TRUE(event.AddPersistentListener(&runner, "Tap"));
    float seen = 0;
    event.AddListener([&](float value) { seen = value; });

    event.Invoke(2.5f);

    EXPECT_EQ(runner.lastValue, 2.5f);
    EXPECT_EQ(runner.taps, 1);
    EXPECT_EQ(seen, 2.5f);
}

TEST_F(SceneEventTest, MethodsThatDoNotFitAreRefused)
{
    SceneEvent<> noArgument;
    SceneEvent<int> otherArgument;
    struct Case {
        SceneEventBase* event;
        Object* target;
        const char* method;
    } cases[] = {
        {&noArgument, &runner, "Value"},     // needs a float the event does not give
        {&otherArgument, &runner, "Value"},  // float method, int event
        {&noArgument, &runner, "Missing"},   // not declared
        {&noArgument, &object, "SetActive"}, // scene objects declare no methods
        {&noArgument, nullptr, "Tap"},       // no target
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.event->AddPersistentListener(c.target, c.method)) << c.method;
        // A refusal must return false and also leave no half-made entry in the list.
        EXPECT_EQ(c.event->PersistentListenerCount(), 0) << c.method;
    }
}

TEST_F(SceneEventTest, InvocationWalksTheListsAsTheyStoodWhenItBegan)
{
    SceneEvent<> event;
    int late = 0;
    int removed = 0;
    // Kept in a variable because the same listener is handed to both AddListener and
    // RemoveListener.
    const SceneEvent<>::Listener remover = [&] { ++removed; };
    event.AddListener([&] {
        event.AddListener([&] { ++late; });
        event.RemoveListener(remover);
        event.RemoveAllPersistentListeners();
    });
    event.AddListener(remover);
    ASSERT_TRUE(event.AddPersistentListener(&target, "Hit"));

    // Hit runs first, then the first code listener adds one listener, removes the remover and
    // clears the persistent list. The remover still runs in this call, and the new listener does
    // not.
    event.Invoke();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(target.hits, 1);

    // Now the edits show: Hit and the remover are gone, so their counts stay at 1. The listener
    // added by the first call runs once, while the one added during this call has to wait, which
    // makes late 1 and not 2.
    event.Invoke();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(target.hits, 1);
}

TEST_F(SceneEventTest, AThrowingListenerStopsTheInvocationAndReachesTheCaller)
{
    SceneEvent<> event;
    int after = 0;
    event.AddListener([] { throw std::runtime_error("listener failed"); });
    event.AddListener([&] { ++after; });
    ASSERT_TRUE(event.AddPersistentListener(&target, "Hit"));

    EXPECT_THROW(event.Invoke(), std::runtime_error);
    // The persistent list was finished before the throw, so its hit stands; only the code
    // listeners after the failing one are lost.
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(after, 0);
}

TEST_F(SceneEventTest, DestroyedTargetsAreSkippedAndRunTimeRemovalKeepsPersistentListeners)
{
    GameObject& other = GameObject::Create("Other");
    SceneTestTarget& gone = other.AddComponent<SceneTestTarget>();
    SceneEvent<> event;
    ASSERT_TRUE(event.AddPersistentListener(&gone, "Hit"));
    ASSERT_TRUE(event.AddPersistentListener(&target, "Hit"));
    int code = 0;
    event.AddListener([&] { ++code; });
    Destroy(other);
    // A frame passes between Destroy and Invoke, so the target is gone by the time its listener
    // comes up.
    Frames(1);

    event.RemoveAllListeners();
    event.Invoke();

    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(code, 0);
    // Skipping is not removing: the entry of the destroyed target still counts, so there are two
    // persistent listeners but only one hit.
    EXPECT_EQ(event.PersistentListenerCount(), 2);
    EXPECT_EQ(event.ListenerCount(), 0);
}

} // namespace
