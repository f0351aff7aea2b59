/*
 * Pins down when a Value notifies its listeners and which current and previous values each kind of
 * set leaves behind. The cases together show the path of a set: the current value becomes the
 * previous one, the incoming value is stored, a filter may replace it, and listeners are told if
 * the result differs from the value held before. Many cases register a Heard recorder through
 * Listen and compare its list with the expected notifications.
 */
#include "primitives/Value.hpp"
#include "support/RuntimeFixture.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every notification of a holder.
template <class T> struct Heard {
    std::vector<T> values;
    void Hear(T value) { values.push_back(value); }
};

// The listener keeps a pointer to heard, so heard must still exist whenever holder is set. The
// same object and method pair, built again, is what removes the registration.
template <class T> void Listen(Value<T>& holder, Heard<T>& heard)
{
    holder.AddChangeListener({&heard, &Heard<T>::Hear});
}

// A type with no equality of its own.
struct Plain {
    int n = 0;
};

} // namespace

TEST(Value, ConstructorsSetBothValues)
{
    const Value<int> given(7);
    EXPECT_EQ(given.CurrentValue(), 7);
    EXPECT_EQ(given.PreviousValue(), 7);
    const Value<std::string> defaulted;
    EXPECT_EQ(defaulted.Get(), "");
    EXPECT_EQ(defaulted.GetPreviousValue(), "");
    EXPECT_EQ(Value<int*>().Get(), nullptr);
}

TEST(Value, SetNotifiesOnlyOnChange)
{
    Value<int> holder(3);
    Heard<int> heard;
    Listen(holder, heard);
    holder.Set(3);
    EXPECT_TRUE(heard.values.empty());
    EXPECT_EQ(holder.PreviousValue(), 3);
    EXPECT_EQ(holder.CurrentValue(), 3);

    holder.Set(4);
    // The repeated 4 is silent, so the list holds 4 and 5, and the step to 5 leaves 4 as the
    // previous value.
    holder.Set(4);
    holder.Set(5);
    EXPECT_EQ(heard.values, (std::vector<int>{4, 5}));
    EXPECT_EQ(holder.PreviousValue(), 4);
}

TEST(Value, EmptinessDecidesTheChangeFromAndToAnEmptyValue)
{
    struct Case {
        const char* name;
        std::optional<int> from;
        std::optional<int> to;
        bool notified;
    };
    const std::vector<Case> cases = {
        {"empty to value", std::nullopt, 4, true},
        {"value to empty", 4, std::nullopt, true},
        {"empty to empty", std::nullopt, std::nullopt, false},
        {"value to other value", 4, 5, true},
        {"value to same value", 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value<std::optional<int>> holder(c.from);
        Heard<std::optional<int>> heard;
        Listen(holder, heard);
        holder.Set(c.to);
        // In the "value to empty" case the expected list has one element, an empty optional, which
        // is not the same as an empty list.
        EXPECT_EQ(heard.values,
                  c.notified ? std::vector<std::optional<int>>{c.to} : std::vector<std::optional<int>>{});
    }
}

TEST(Value, PointersAreEmptyWhenNullAndCompareByIdentity)
{
    auto a = std::make_shared<int>(1);
    // Holds the same number as a in another object, so the step from a to twin counts as a change
    // only if the pointers themselves are compared.
    auto twin = std::make_shared<int>(1);
    Value<std::shared_ptr<int>> holder;
    Heard<std::shared_ptr<int>> heard;
    Listen(holder, heard);
    // Null to null and a to a are silent; a, twin and the final null are the three changes.
    holder.Set(nullptr);
    holder.Set(a);
    holder.Set(a);
    holder.Set(twin);
    holder.Set(nullptr);
    EXPECT_EQ(heard.values, (std::vector<std::shared_ptr<int>>{a, twin, nullptr}));
}

TEST(Value, TextsAndNumbersAreNeverEmpty)
{
    Value<std::string> text;
    Heard<std::string> heard;
    Listen(text, heard);
    text.Set("");
    EXPECT_TRUE(heard.values.empty()) << "an empty text equals an empty text";
    EXPECT_TRUE(text.Is(""));
    EXPECT_TRUE(Value<int>().Is(0));
}

TEST(Value, IsIsFalseWhileTheCurrentValueIsEmpty)
{
    Value<int*> pointer;
    // Asking for null does not find an empty holder: Is needs a current value before it compares.
    EXPECT_FALSE(pointer.Is(nullptr));
    int n = 0;
    pointer.Set(&n);
    EXPECT_TRUE(pointer.Is(&n));

    Value<std::optional<int>> optional;
    EXPECT_FALSE(optional.Is(std::nullopt));
    optional.Set(2);
    EXPECT_TRUE(optional.Is(2));
    EXPECT_FALSE(optional.Is(3));
}

TEST(Value, AFilterSeesThePreviousAndTheIncomingValue)
{
    Value<int> holder(10);
    std::vector<std::pair<int, int>> filtered;
    holder.SetFilter([&filtered](int previous, int incoming) {
        filtered.emplace_back(previous, incoming);
        return std::min(incoming, 10);
    });
    Heard<int> heard;
    Listen(holder, heard);
    // The change is judged on the filter's result: 15 is cut to 10, which equals the value held,
    // so nobody is told.
    holder.Set(15);
    EXPECT_EQ(holder.CurrentValue(), 10);
    EXPECT_EQ(holder.PreviousValue(), 10);
    EXPECT_TRUE(heard.values.empty());
    EXPECT_EQ(filtered, (std::vector<std::pair<int, int>>{{10, 15}}));

    holder.Set(4);
    // 20 is cut to 10, but the holder was at 4, so this is a change from 4 to 10.
    holder.Set(20);
    EXPECT_EQ(holder.PreviousValue(), 4) << "the previous value is the stored one, after its filter";
    EXPECT_EQ(holder.CurrentValue(), 10);
    EXPECT_EQ(heard.values, (std::vector<int>{4, 10}));

    // An empty filter takes the old one away, so 20 is no longer cut.
    holder.SetFilter(Value<int>::Filter());
    holder.Set(20);
    EXPECT_EQ(holder.CurrentValue(), 20);
}

TEST(Value, ForcedAndSilentSets)
{
    Value<int> holder(5);
    holder.SetFilter([](int, int incoming) { return incoming * 2; });
    Heard<int> heard;
    Listen(holder, heard);

    // A silent set still runs the filter, doubling 4 to 8, and still moves 5 to the previous
    // value.
    holder.SetAndDontUpdate(4);
    EXPECT_EQ(holder.CurrentValue(), 8);
    EXPECT_EQ(holder.PreviousValue(), 5);
    EXPECT_TRUE(heard.values.empty());

    // With the doubling filter left in place, 8 would become 16 and the forced notification would
    // look like an ordinary change.
    holder.SetFilter(nullptr);
    holder.SetAndForceUpdate(8);
    EXPECT_EQ(heard.values, std::vector<int>{8}) << "forced with the value it already held";
    EXPECT_EQ(holder.PreviousValue(), 8);
}

TEST(Value, ListenerRegistrationsFollowTheCallbackListRules)
{
    Value<int> holder;
    Heard<int> heard;
    Listen(holder, heard);
    Listen(holder, heard);
    holder.Set(1);
    // Takes away one of the two registrations: 1 was heard twice, 2 is heard once.
    holder.RemoveChangeListener({&heard, &Heard<int>::Hear});
    holder.RemoveChangeListener([](int) {});
    holder.Set(2);
    EXPECT_EQ(heard.values, (std::vector<int>{1, 1, 2}));
}

TEST(Value, FailuresPassToTheCallerWithTheValuesAlreadyStored)
{
    Value<int> holder(1);
    holder.AddChangeListener([](int) { throw std::runtime_error("listener failed"); });
    EXPECT_THROW(holder.Set(2), std::runtime_error);
    EXPECT_EQ(holder.CurrentValue(), 2);
    EXPECT_EQ(holder.PreviousValue(), 1);

    // The throwing listener is still registered, but a silent set does not call it, so this
    // exception can come only from the filter.
    holder.SetFilter([](int, int) -> int { throw std::runtime_error("filter failed"); });
    EXPECT_THROW(holder.SetAndDontUpdate(3), std::runtime_error);
    EXPECT_EQ(holder.PreviousValue(), 2);
    EXPECT_EQ(holder.CurrentValue(), 3) << "the filter's failure leaves the value passed in";
}

TEST(Value, ATypeWithoutEqualityComparesByIdentity)
{
    Value<Plain> holder(Plain{1});
    int heard = 0;
    holder.AddChangeListener([&heard](Plain) { ++heard; });
    // The content equals the held one; with no equality to use, the change is decided by the
    // object's identity.
    holder.Set(Plain{1});
    EXPECT_EQ(heard, 1) << "two copies are never the same object";
    EXPECT_FALSE(holder.Is(Plain{1}));
}

class ValueOfRefTest : public RuntimeTest {};

TEST_F(ValueOfRefTest, AMissingObjectIsEmpty)
{
    Engine::GameObject& target = Engine::GameObject::Create("target");
    Value<Engine::Ref<Engine::GameObject>> holder(&target);
    EXPECT_TRUE(holder.Is(&target));
    // The reference inside the holder goes missing without a Set, so no listener could have heard
    // of it.
    Engine::DestroyImmediate(&target);
    EXPECT_FALSE(holder.Is(nullptr)) << "the held reference is missing now";

    Heard<Engine::Ref<Engine::GameObject>> heard;
    Listen(holder, heard);
    holder.Set(nullptr);
    EXPECT_TRUE(heard.values.empty()) << "missing to missing is no change";
}
