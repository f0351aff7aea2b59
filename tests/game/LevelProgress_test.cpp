/*
 * Checks the arithmetic on the level counter and how it is kept in the stored settings. The
 * counter starts at 0 and gives the number shown to the player, the template to play and the
 * counter after a win. `Store` and `Stored` carry it to and from the settings, while `StoreWin`
 * reads, advances and writes in one call. Many cases sit at the ends of the `int` range, where a
 * plain addition or subtraction would overflow.
 */
#include "game/LevelProgress.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace Engine;

namespace {

constexpr int Max = std::numeric_limits<int>::max();
constexpr int Min = std::numeric_limits<int>::min();

class LevelProgressTest : public ::testing::Test {
protected:
    // The settings outlive a single test, so a counter left by an earlier one would spoil the test
    // that expects none.
    LevelProgressTest() { StoredSettings::DeleteAll(); }
};

TEST_F(LevelProgressTest, WithoutAStoredCounterTheFirstLevelIsPlayed)
{
    const LevelProgress progress = LevelProgress::Stored();
    EXPECT_EQ(progress.Counter(), 0);
    EXPECT_EQ(progress.LevelNumber(), 1);
    EXPECT_EQ(progress.LevelText(), "1");
    EXPECT_EQ(progress.TemplateIndex(10), 0);
}

TEST_F(LevelProgressTest, StoringWritesTheCounterUnderTheLevelKey)
{
    LevelProgress(7).Store();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 7);
    EXPECT_EQ(LevelProgress::Stored(), LevelProgress(7));
}

TEST_F(LevelProgressTest, TheTemplateIsTheCounterModuloTheTemplatesNeverNegative)
{
    struct Case {
        int counter;
        int count;
        int index;
    };
    // C++ keeps the sign of the dividend: -1 % 3 is -1, and adding 3 gives 2. The smallest counter
    // leaves -8 modulo 10, which becomes 2.
    for (const Case c : {Case{0, 1, 0}, Case{5, 1, 0}, Case{1, 2, 1}, Case{7, 3, 1}, Case{12, 10, 2},
                         Case{-1, 3, 2}, Case{-3, 3, 0}, Case{Max, 10, 7}, Case{Min, 10, 2}}) {
        EXPECT_EQ(LevelProgress(c.counter).TemplateIndex(c.count), c.index) << c.counter << " of " << c.count;
    }
}

TEST_F(LevelProgressTest, AWinAdvancesByOneAndHoldsAtTheLargestCounter)
{
    struct Case {
        int counter;
        int advanced;
    };
    // At the largest counter another step would be signed overflow, so it stays there.
    for (const Case c : {Case{0, 1}, Case{41, 42}, Case{Max - 1, Max}, Case{Max, Max}}) {
        EXPECT_EQ(LevelProgress(c.counter).Advanced().Counter(), c.advanced) << c.counter;
    }
}

TEST_F(LevelProgressTest, TheLevelNumberIsOneMoreThanTheCounterWithoutWrapping)
{
    EXPECT_EQ(LevelProgress(12).LevelText(), "13");
    // Widened before the addition, since the sum does not fit an `int`.
    EXPECT_EQ(LevelProgress(Max).LevelNumber(), std::int64_t{Max} + 1);
    EXPECT_EQ(LevelProgress(Max).LevelText(), "2147483648");
    EXPECT_EQ(LevelProgress(-1).LevelText(), "0") << "a hand-written counter is shown as it is";
}

TEST_F(LevelProgressTest, JumpingToALevelStoresTheCounterBelowIt)
{
    struct Case {
        int levelNumber;
        int counter;
    };
    // Zero and negative levels all give counter 0. The smallest `int` is among them because
    // subtracting 1 from it first would overflow.
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{Max, Max - 1}, Case{0, 0}, Case{-5, 0}, Case{Min, 0}}) {
        EXPECT_EQ(LevelProgress::AtLevel(c.levelNumber).Counter(), c.counter) << c.levelNumber;
    }
    // The jump stores Max - 1, the win makes it Max, and the number shown is 2147483648.
    EXPECT_EQ(LevelProgress::AtLevel(Max).Advanced().LevelNumber(), std::int64_t{Max} + 1)
        << "a win on the last level a jump reaches stays positive";
}

TEST_F(LevelProgressTest, AStoredWinAddsOneToWhatIsStoredNowAndHoldsAtTheLargestCounter)
{
    EXPECT_EQ(LevelProgress::StoreWin(), LevelProgress(1)) << "from no counter";
    // Written past `LevelProgress`, so a win that built on the earlier counter of 1 would give 2
    // and not 42.
    StoredSettings::SetInt("Level", 41);
    EXPECT_EQ(LevelProgress::StoreWin(), LevelProgress(42)) << "read again, not taken from before";
    EXPECT_EQ(LevelProgress::Stored(), LevelProgress(42));
    LevelProgress(Max).Store();
    EXPECT_EQ(LevelProgress::StoreWin(), LevelProgress(Max));
    EXPECT_EQ(LevelProgress::Stored(), LevelProgress(Max));
}

} // namespace
