#include "app/LevelFunnel.hpp"

#include <gtest/gtest.h>

namespace {

DeliveredReport Start(const char* install, std::uint64_t seq, const char* level, std::int64_t ms)
{
    return {install, seq, true, false, level, ms};
}

DeliveredReport End(const char* install, std::uint64_t seq, const char* level, bool won,
                    std::optional<std::int64_t> ms)
{
    return {install, seq, false, won, level, ms};
}

} // namespace

TEST(LevelFunnelTest, CountsEachInstallsTriesInItsOrder)
{
    const std::vector<DeliveredReport> reports{
        // a: loses level 1 once, wins the retry, then wins level 2 at once
        Start("a", 1, "1", 0), End("a", 2, "1", false, 20000), Start("a", 3, "1", 30000),
        End("a", 4, "1", true, 55000), Start("a", 5, "2", 60000), End("a", 6, "2", true, 90000),
        // b: wins level 1 at once; starts level 2 and quits (no end); starts it again and loses
        Start("b", 1, "1", 0), End("b", 2, "1", true, 24000), Start("b", 3, "2", 30000),
        Start("b", 4, "2", 40000), End("b", 5, "2", false, std::nullopt),
        // c: level 10 sorts after 2, not after 1
        Start("c", 1, "10", 0), End("c", 2, "10", true, 1000)};
    const auto rows = LevelFunnel(reports);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].level, "1");
    EXPECT_EQ(rows[1].level, "2");
    EXPECT_EQ(rows[2].level, "10");

    EXPECT_EQ(rows[0].starts, 3);
    EXPECT_EQ(rows[0].wins, 2);
    EXPECT_EQ(rows[0].losses, 1);
    EXPECT_EQ(rows[0].retries, 1);
    EXPECT_EQ(rows[0].firstTries, 2);
    EXPECT_EQ(rows[0].firstTryWins, 1);
    // 20, 25 and 24 s: the middle one
    ASSERT_TRUE(rows[0].medianSeconds);
    EXPECT_DOUBLE_EQ(*rows[0].medianSeconds, 24.0);

    EXPECT_EQ(rows[1].starts, 3);
    EXPECT_EQ(rows[1].retries, 1);
    // b's first try never ended: only a's first try counts, and it was won
    EXPECT_EQ(rows[1].firstTries, 2);
    EXPECT_EQ(rows[1].firstTryWins, 1);
    // 30 s (a); b's loss has no time
    EXPECT_DOUBLE_EQ(*rows[1].medianSeconds, 30.0);
}

TEST(LevelFunnelTest, AnEvenNumberOfTimesHasTheMeanOfTheMiddleTwo)
{
    const std::vector<DeliveredReport> reports{Start("a", 1, "1", 0), End("a", 2, "1", true, 10000),
                                               Start("b", 1, "1", 0), End("b", 2, "1", true, 20000)};
    EXPECT_DOUBLE_EQ(*LevelFunnel(reports)[0].medianSeconds, 15.0);
}
