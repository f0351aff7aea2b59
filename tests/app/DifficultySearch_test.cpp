// The difficulty search against every monotone outcome on a small grid, from every guess: it finds what a
// scan from the bottom finds, never plays a look-ahead twice, and settles a right guess in one or two runs.
#include "app/DifficultySearch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

// The top of the grid: steps run from 0 to 12, few enough to try every threshold with every guess.
constexpr int Most = 12;

// Answers as a monotone level does: with a threshold of 5, 4 steps lose and 5 win. It also
// remembers what was asked, so a test can check the exact set of runs.
struct Runs {
    explicit Runs(std::optional<int> fewest) : threshold(fewest) {}

    std::optional<int> threshold; // the fewest steps that win; nothing: none does
    std::set<int> asked;

    std::optional<bool> operator()(int steps)
    {
        EXPECT_GE(steps, 0);
        EXPECT_LE(steps, Most);
        EXPECT_TRUE(asked.insert(steps).second) << "played " << steps << " steps twice";
        // Without a threshold this is a plain loss, not an empty optional, which would tell the
        // search that the level cannot be played.
        return threshold && steps >= *threshold;
    }
};

TEST(DifficultySearch, FindsTheFewestWinningStepsFromAnyGuess)
{
    // A threshold of -1 becomes an empty one, so no step wins; the guesses run from -2 to 14 to
    // reach past both ends.
    for (int threshold = -1; threshold <= Most; ++threshold) {
        for (int guess = -2; guess <= Most + 2; ++guess) {
            Runs runs(threshold < 0 ? std::nullopt : std::optional<int>(threshold));
            const auto found = DifficultySearch::Smallest(Most, guess, [&](int k) { return runs(k); });
            ASSERT_TRUE(found) << "threshold " << threshold << " guess " << guess;
            // When no step wins the search still returns a result; only its steps are empty.
            EXPECT_EQ(found->steps, runs.threshold) << "threshold " << threshold << " guess " << guess;
        }
    }
}

TEST(DifficultySearch, ARightGuessNeedsAWinAndTheLossJustBelowIt)
{
    for (int threshold = 0; threshold <= Most; ++threshold) {
        Runs runs(threshold);
        DifficultySearch::Smallest(Most, threshold, [&](int k) { return runs(k); });
        // At threshold 0 there is no loss below to confirm, so one run settles it.
        const std::set<int> expected =
            threshold == 0 ? std::set<int>{0} : std::set<int>{threshold - 1, threshold};
        EXPECT_EQ(runs.asked, expected);
    }
}

TEST(DifficultySearch, AGuessTooLowWalksUpAStepAtATime)
{
    Runs runs(5);
    DifficultySearch::Smallest(Most, 2, [&](int k) { return runs(k); });
    EXPECT_EQ(runs.asked, (std::set<int>{2, 3, 4, 5}));
}

TEST(DifficultySearch, StaysWithinLogarithmicRunsOverAWideGrid)
{
    constexpr int Wide = 1000;
    for (const int threshold : {0, 1, 499, 998, 1000}) {
        for (const int guess : {0, 1000}) {
            int count = 0;
            const auto found = DifficultySearch::Smallest(Wide, guess, [&](int k) {
                ++count;
                return std::optional<bool>(k >= threshold);
            });
            ASSERT_TRUE(found);
            EXPECT_EQ(found->steps, threshold);
            EXPECT_LE(count, 30) << "threshold " << threshold << " guess " << guess;
        }
    }
}

TEST(DifficultySearch, ALevelThatCannotBePlayedEndsTheSearch)
{
    int count = 0;
    const auto found = DifficultySearch::Smallest(Most, 3, [&](int k) -> std::optional<bool> {
        ++count;
        // The guess 3 loses, so 4 comes next and cannot be played: two runs and no result at all.
        if (k == 4) {
            return std::nullopt;
        }
        return false;
    });
    EXPECT_FALSE(found);
    EXPECT_EQ(count, 2);
}

} // namespace
