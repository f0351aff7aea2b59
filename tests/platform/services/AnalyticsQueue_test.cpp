#include "platform/services/AnalyticsQueue.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;

namespace {

class AnalyticsQueueTest : public ::testing::Test {
protected:
    void Append(const std::string& text)
    {
        std::ofstream(directory / AnalyticsFile::FileName, std::ios::app) << text;
    }
    void Report(int level)
    {
        AnalyticsFile(directory / AnalyticsFile::FileName)
            .Send(AnalyticsReport::Started(std::to_string(level)));
    }

    std::vector<std::uint64_t> Numbers(AnalyticsQueue& queue)
    {
        std::vector<std::uint64_t> numbers;
        for (const auto& pending : queue.Next(100, 1 << 20)) {
            numbers.push_back(pending.number);
        }
        return numbers;
    }

    TempDir directory;
    LogCapture log;
};

} // namespace

TEST_F(AnalyticsQueueTest, ReportsStayPendingWithTheSameIdsUntilAcknowledged)
{
    for (int level = 1; level <= 3; ++level) {
        Report(level);
    }
    AnalyticsQueue queue(directory.Path(), "install");
    const auto first = queue.Next(2, 1 << 20);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].line, R"({"event":"GameStarted","level":"1"})");
    // Asked again without an acknowledgement, and by a new queue (a new run), the same reports come with
    // the same ids: a resend is the same rows.
    AnalyticsQueue again(directory.Path(), "install");
    const auto resent = again.Next(2, 1 << 20);
    ASSERT_EQ(resent.size(), 2u);
    EXPECT_EQ(resent[1].id, first[1].id);
    EXPECT_TRUE(first[0].id.starts_with("install-"));
    EXPECT_NE(first[0].id, first[1].id);

    ASSERT_TRUE(queue.Acknowledge(first.back()));
    EXPECT_EQ(Numbers(queue), std::vector<std::uint64_t>{3});
    AnalyticsQueue afterRestart(directory.Path(), "install");
    const auto rest = afterRestart.Next(10, 1 << 20);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].id, first[0].id.substr(0, first[0].id.rfind('-')) + "-3");
    ASSERT_TRUE(afterRestart.Acknowledge(rest.back()));
    EXPECT_TRUE(afterRestart.Empty());
    Report(4);
    EXPECT_FALSE(afterRestart.Empty());
    EXPECT_EQ(Numbers(afterRestart), std::vector<std::uint64_t>{4});
}

TEST_F(AnalyticsQueueTest, LinesThatHoldNoReportKeepTheirNumberAndAreNotSent)
{
    Report(1);
    Append("not a report\n");
    Report(3);
    Append(R"({"event":"GameStarted","lev)"); // being written: not whole yet
    AnalyticsQueue queue(directory.Path(), "i");
    EXPECT_EQ(Numbers(queue), (std::vector<std::uint64_t>{1, 3}));
}

TEST_F(AnalyticsQueueTest, AReplacedFileIsANewQueueWithNewIds)
{
    Report(1);
    Report(2);
    AnalyticsQueue queue(directory.Path(), "i");
    const auto sent = queue.Next(10, 1 << 20);
    ASSERT_TRUE(queue.Acknowledge(sent.back()));

    // Cleared and written anew (the player reset the data): same length, other reports.
    std::filesystem::remove(directory / AnalyticsFile::FileName);
    Report(7);
    Report(8);
    const auto fresh = queue.Next(10, 1 << 20);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].number, 1u);
    EXPECT_EQ(fresh[0].line, R"({"event":"GameStarted","level":"7"})");
    EXPECT_NE(fresh[0].id, sent[0].id);
}

TEST_F(AnalyticsQueueTest, BatchesAreBoundedByCountAndBytes)
{
    for (int level = 1; level <= 50; ++level) {
        Report(level);
    }
    AnalyticsQueue queue(directory.Path(), "i");
    EXPECT_EQ(queue.Next(7, 1 << 20).size(), 7u);
    const auto small = queue.Next(100, 100);
    EXPECT_GE(small.size(), 2u);
    EXPECT_LE(small.size(), 4u);
}

TEST_F(AnalyticsQueueTest, ReportsWrittenWhileTheQueueIsOpenHaveTheTimeTheyWereSeen)
{
    Report(1); // before: a backlog of an earlier run, with no known time
    AnalyticsQueue queue(directory.Path(), "i");
    Report(2);
    queue.Observe(std::chrono::system_clock::time_point(std::chrono::milliseconds(1234567)));
    const auto pending = queue.Next(10, 1 << 20);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_FALSE(pending[0].seenMs);
    EXPECT_EQ(pending[1].seenMs, 1234567);
    // A later run still knows it.
    AnalyticsQueue later(directory.Path(), "i");
    EXPECT_EQ(later.Next(10, 1 << 20)[1].seenMs, 1234567);
}

TEST_F(AnalyticsQueueTest, OneQueueOfADirectoryDeliversAtATime)
{
    AnalyticsQueue one(directory.Path(), "i");
    AnalyticsQueue other(directory.Path(), "i");
    ASSERT_TRUE(one.TryLock());
    EXPECT_FALSE(other.TryLock());
    one.Unlock();
    EXPECT_TRUE(other.TryLock());
}

TEST_F(AnalyticsQueueTest, ADamagedMarkSendsTheFileAgainRatherThanLosingIt)
{
    Report(1);
    {
        AnalyticsQueue queue(directory.Path(), "i");
        ASSERT_TRUE(queue.Acknowledge(queue.Next(10, 1 << 20).back()));
    }
    std::ofstream(directory / AnalyticsQueue::MarkFileName) << "{garbage";
    AnalyticsQueue queue(directory.Path(), "i");
    EXPECT_EQ(Numbers(queue), std::vector<std::uint64_t>{1});
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}
