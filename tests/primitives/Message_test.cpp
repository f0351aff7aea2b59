/*
 * Checks who hears a Send, in what order, and what LastCallTime reports afterwards. The
 * MessageTest cases run inside an engine runtime because the stamp is compared with the game
 * clock, which Frames moves on; the MessageForms cases build their own messages to cover arguments
 * and type deduction.
 */
#include "primitives/Message.hpp"
#include "support/RuntimeFixture.hpp"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

class MessageTest : public RuntimeTest {
protected:
    Message<> message;
};

TEST_F(MessageTest, ASendWithoutListenersLeavesTheTime)
{
    // Moves the clock off 0, so that a stamp made without listeners would show as a nonzero time.
    Frames(5);
    message.Send();
    EXPECT_EQ(message.LastCallTime(), 0);

    message.AddListener([] {});
    message.Send();
    const float sent = Engine::Time::GameTime();
    EXPECT_EQ(message.LastCallTime(), sent);

    message.Clear();
    // Without these frames a fresh stamp would equal the old one and the last check would prove
    // nothing.
    Frames(5);
    message.Send();
    EXPECT_EQ(message.LastCallTime(), sent) << "after Clear nobody is called and the time stays";
}

TEST_F(MessageTest, TheTimeIsStampedBeforeTheListenersRun)
{
    float seen = -1;
    message.AddListener([this, &seen] { seen = message.LastCallTime(); });
    Frames(9);
    message.Send();
    EXPECT_EQ(seen, Engine::Time::GameTime());
}

TEST_F(MessageTest, AFailureStopsTheSendAfterTheStamp)
{
    bool laterCalled = false;
    // The throwing listener is registered first and so runs first; the flag then shows whether the
    // send went on.
    message.AddListener([] { throw std::runtime_error("listener failed"); });
    message.AddListener([&laterCalled] { laterCalled = true; });
    Frames(4);
    EXPECT_THROW(message.Send(), std::runtime_error);
    EXPECT_FALSE(laterCalled);
    EXPECT_EQ(message.LastCallTime(), Engine::Time::GameTime());
}

TEST_F(MessageTest, ListenerRegistrationsFollowTheCallbackListRules)
{
    int heard = 0;
    const Message<>::Listener listener = [&heard] { ++heard; };
    message.AddListener(listener);
    message.AddListener(listener);
    message.Send();
    EXPECT_EQ(heard, 2);
    // Two registrations gave two calls; removing takes away one of them, so the next send adds
    // one: 2 + 1 = 3.
    message.RemoveListener(listener);
    // Removing a listener that was never added changes nothing and does not throw.
    message.RemoveListener([] {});
    message.Send();
    EXPECT_EQ(heard, 3);
}

TEST_F(MessageTest, AListenerAddedDuringASendHearsTheNextOne)
{
    int late = 0;
    // Every send adds one more listener, so the second send calls the one added by the first, and
    // late becomes 1, not 2.
    message.AddListener([this, &late] { message.AddListener([&late] { ++late; }); });
    message.Send();
    EXPECT_EQ(late, 0);
    message.Send();
    EXPECT_EQ(late, 1);
}

TEST(MessageForms, ArgumentsArriveUnchangedAndInOrder)
{
    std::vector<std::string> heard;
    Message<int, std::string, double> three;
    three.AddListener([&heard](int a, std::string b, double c) {
        heard.push_back(std::to_string(a) + " " + b + " " + std::to_string(c));
    });
    three.AddListener(
        [&heard](int a, std::string, double) { heard.push_back("second " + std::to_string(a)); });
    three.Send(1, "two", 3.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"1 two 3.500000", "second 1"}));

    Message<std::string, int> two;
    two.AddListener([&heard](std::string s, int n) { heard.push_back(s + std::to_string(n)); });
    two.Send("x", 4);
    EXPECT_EQ(heard.back(), "x4");

    Message<std::string> one;
    one.AddListener([&heard](std::string s) { heard.push_back(s); });
    one.Send("y");
    one.Clear();
    one.Send("z");
    EXPECT_EQ(heard.back(), "y");
}

TEST(MessageForms, AListenerCanTakeItsArgumentByReference)
{
    int sum = 0;
    Message<const std::vector<int>&> batch;
    batch.AddListener([&sum](const std::vector<int>& values) {
        for (int v : values) {
            sum += v;
        }
    });
    // The braces build a temporary vector that lives until the call ends, long enough for the
    // listener's reference.
    batch.Send({1, 2, 3});
    EXPECT_EQ(sum, 6);
}

TEST(MessageForms, ThePlainFormIsDeduced)
{
    Message plain;
    static_assert(std::is_same_v<decltype(plain), Message<>>);
    plain.Send();
    EXPECT_EQ(plain.LastCallTime(), 0);
}
