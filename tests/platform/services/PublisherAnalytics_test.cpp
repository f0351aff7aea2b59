/*
 * Follows reports from the static calls to the current backend: a recorder, the default file when
 * none is set, or one that throws. The backend and the data path are shared by the whole process,
 * so a test that changes them directly saves the old values and restores them.
 */
#include "platform/services/PublisherAnalytics.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;

TEST(PublisherAnalytics, ARecorderReceivesTheReportsInOrder)
{
    AnalyticsRecorder recorder;
    PublisherAnalytics::GameStarted("7");
    PublisherAnalytics::GameFinished(false, 0.0f, "7");
    PublisherAnalytics::GameFinished(true, 3.5f, "8", {{"seed", "4"}});
    EXPECT_EQ(recorder.Reports(), (std::vector<AnalyticsReport>{
                                      AnalyticsReport::Started("7"), AnalyticsReport::Finished(false, 0, "7"),
                                      AnalyticsReport::Finished(true, 3.5f, "8", {{"seed", "4"}})}));
}

TEST(PublisherAnalytics, WithoutABackendReportsGoToTheDataDirectoryAndFollowIt)
{
    // With no backend, a report is appended to analytics.jsonl under the data path in force at
    // that call. The path changes between the two reports, so the first directory must hold only
    // the start and the second only the finish.
    const auto previous = PublisherAnalytics::SetBackend(nullptr);
    const auto before = Application::PersistentDataPath();
    TempDir first;
    TempDir second;
    Application::SetPersistentDataPath(first.Path());
    PublisherAnalytics::GameStarted("1");
    Application::SetPersistentDataPath(second.Path());
    PublisherAnalytics::GameFinished(true, 0, "1");
    // ReadAll gets full paths, so the shared settings can be restored before the files are
    // checked.
    Application::SetPersistentDataPath(before);
    PublisherAnalytics::SetBackend(previous);

    EXPECT_EQ(AnalyticsFile::ReadAll(first / "analytics.jsonl"),
              std::vector<AnalyticsReport>{AnalyticsReport::Started("1")});
    EXPECT_EQ(AnalyticsFile::ReadAll(second / "analytics.jsonl"),
              std::vector<AnalyticsReport>{AnalyticsReport::Finished(true, 0, "1")});
}

TEST(PublisherAnalytics, AFailingBackendIsReportedAndTheGameGoesOn)
{
    struct Broken : AnalyticsBackend {
        void Send(const AnalyticsReport&) override { throw std::runtime_error("offline"); }
    };
    const auto previous = PublisherAnalytics::SetBackend(std::make_shared<Broken>());
    LogCapture log;
    EXPECT_NO_THROW(PublisherAnalytics::GameStarted("1"));
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Analytics: the report failed: offline"});
    PublisherAnalytics::SetBackend(previous);
}
