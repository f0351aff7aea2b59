/*
 * Checks shuffling, random picks, emptiness tests and visiting for sequences of several kinds. The
 * random parts are verified against a generator started from the same seed, which fixes not only
 * the results but also how many draws are made and with which bounds. That matters to other users
 * of the global generator, because an additional draw would change all the numbers that follow it.
 */
#include "kelvane/math/ListExtensions.hpp"

#include "platform/core/Random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ListExtensions = Kelvane::ListExtensions;

// The forward Fisher–Yates order that the given seed must produce.
std::vector<int> ExpectedShuffle(std::vector<int> values, std::uint32_t seed)
{
    // The mirror has its own state, so working out the expected order leaves the global generator
    // untouched.
    Engine::RandomGenerator mirror(seed);
    const int count = static_cast<int>(values.size());
    // Position i is swapped with one drawn from i to count - 1, itself included, and then stays
    // fixed. The last element has no partner left and needs no draw. The signed count keeps the
    // loop from running on an empty list.
    for (int i = 0; i + 1 < count; ++i) {
        std::swap(values[static_cast<std::size_t>(i)],
                  values[static_cast<std::size_t>(mirror.Range(i, count))]);
    }
    return values;
}

TEST(ListExtensions, ShuffleIsForwardFisherYatesOnTheEngineGenerator)
{
    for (std::uint32_t seed : {1u, 2u, 99u}) {
        std::vector<int> values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        Engine::Random::InitState(seed);
        ListExtensions::Shuffle(values);
        EXPECT_EQ(values, ExpectedShuffle({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, seed)) << "seed " << seed;
    }
}

TEST(ListExtensions, ShuffleMakesOneDrawFewerThanTheCount)
{
    std::vector<int> values{1, 2, 3, 4};
    Engine::Random::InitState(8);
    ListExtensions::Shuffle(values);
    Engine::RandomGenerator mirror(8);
    for (int i = 0; i < 3; ++i) {
        mirror.Range(i, 4);
    }
    // The next value of both generators agrees only if both have advanced equally far. For four
    // elements that means three draws, with i = 0, 1 and 2.
    EXPECT_EQ(Engine::Random::Value(), mirror.Value());
}

TEST(ListExtensions, ShortListsDrawNothing)
{
    // The list is taken by value because Shuffle changes its argument. With zero or one element
    // there is nothing to swap, and the generator must stay where the seed put it.
    for (std::vector<std::string> values : {std::vector<std::string>{}, std::vector<std::string>{"only"}}) {
        const auto before = values;
        Engine::Random::InitState(4);
        ListExtensions::Shuffle(values);
        EXPECT_EQ(values, before);
        Engine::RandomGenerator mirror(4);
        EXPECT_EQ(Engine::Random::Value(), mirror.Value()) << "no draw was made";
    }
}

TEST(ListExtensions, ShuffleKeepsEveryElementAndReachesEveryOrder)
{
    std::set<std::array<int, 3>> orders;
    // Three elements have 3! = 6 orders, and 300 rounds make a missing one practically impossible
    // if all are equally likely. The sorted copy is compared in each round, so a lost or doubled
    // element stops the test at once.
    for (int round = 0; round < 300; ++round) {
        std::array<int, 3> values{1, 2, 3};
        ListExtensions::Shuffle(values);
        auto sorted = values;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::array<int, 3>{1, 2, 3}));
        orders.insert(values);
    }
    EXPECT_EQ(orders.size(), 6u);
}

TEST(ListExtensions, ShuffleWorksOnProxyElements)
{
    // Elements of vector<bool> are reached through temporary proxy objects, not through real bool
    // references, so a plain std::swap on two of them is not portable. A single true among five
    // makes a lost or copied flag visible in the count.
    std::vector<bool> flags{true, false, false, false, false};
    ListExtensions::Shuffle(flags);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 1);
}

TEST(ListExtensions, GetRandomDrawsAnIndexBelowTheCount)
{
    const std::vector<std::string> names{"a", "b", "c"};
    Engine::Random::InitState(21);
    Engine::RandomGenerator mirror(21);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string drawn = ListExtensions::GetRandom(names);
        // The upper bound 3 is exclusive, so the index stays within 0 to 2. The equality also
        // shows that each pick costs exactly one draw.
        EXPECT_EQ(drawn, names[static_cast<std::size_t>(mirror.Range(0, 3))]);
        seen.insert(drawn);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// An empty list and a null pointer to a list both give a value-initialized element: a null
// pointer, 0 or an empty string. A caller can't tell this 0 from a stored 0 and has to check for
// emptiness beforehand if the difference matters.
TEST(ListExtensions, GetRandomOfNothingIsTheElementDefault)
{
    const std::vector<std::shared_ptr<int>> references;
    EXPECT_EQ(ListExtensions::GetRandom(references), nullptr);
    const std::vector<int>* absent = nullptr;
    EXPECT_EQ(ListExtensions::GetRandom(absent), 0);
    const std::vector<std::string> empty;
    EXPECT_EQ(ListExtensions::GetRandom(&empty), "");
    const std::vector<int> one{42};
    EXPECT_EQ(ListExtensions::GetRandom(&one), 42);
}

TEST(ListExtensions, IsNullOrEmpty)
{
    const std::vector<int>* absent = nullptr;
    const std::vector<int> empty;
    const std::vector<int> one{1};
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(absent));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(&empty));
    EXPECT_TRUE(ListExtensions::IsNullOrEmpty(empty));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(&one));
    EXPECT_FALSE(ListExtensions::IsNullOrEmpty(one));
}

TEST(ListExtensions, ForEachVisitsInTheSequencesOwnOrder)
{
    // A map walks by key, so the entries inserted as 3, 1, 2 are visited as a, b, c. The list
    // below shows that the action receives the elements themselves and may change them in place.
    const std::map<int, std::string> sequence{{3, "c"}, {1, "a"}, {2, "b"}};
    std::string visited;
    ListExtensions::ForEach(sequence, [&](const auto& entry) { visited += entry.second; });
    EXPECT_EQ(visited, "abc");

    std::list<int> numbers{1, 2, 3};
    ListExtensions::ForEach(numbers, [](int& n) { n *= 10; });
    EXPECT_EQ(numbers, (std::list<int>{10, 20, 30}));
}

TEST(ListExtensions, AFailingActionStopsTheWalkAndPassesOn)
{
    const std::vector<int> values{1, 2, 3, 4};
    std::vector<int> visited;
    EXPECT_THROW(ListExtensions::ForEach(values,
                                         [&](int v) {
                                             // The value is recorded before the throw, so the 2
                                             // appears in the result while 3 and 4 were never
                                             // visited. The exception reaches the caller with its
                                             // type intact.
                                             visited.push_back(v);
                                             if (v == 2) {
                                                 throw std::runtime_error("stop");
                                             }
                                         }),
                 std::runtime_error);
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
}

} // namespace
