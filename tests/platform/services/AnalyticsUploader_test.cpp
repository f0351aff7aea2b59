#include "platform/services/AnalyticsUploader.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/services/AnalyticsQueue.hpp"
#include "support/FakeHttpServer.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <latch>
#include <sstream>

using namespace Engine;
using namespace std::chrono_literals;

namespace {

/// Answers each request as the test says; keeps the bodies it was sent.
class ScriptedTransport final : public HttpTransport {
public:
    std::function<HttpResponse(int)> answer = [](int) { return HttpResponse{200, "", ""}; };
    std::function<void()> before = [] {};

    HttpResponse Post(const HttpRequest& request, const std::atomic<bool>&) override
    {
        before();
        std::lock_guard lock(mutex);
        bodies.push_back(request.body);
        lastUrl = request.url;
        return answer(static_cast<int>(bodies.size()) - 1);
    }

    std::vector<std::string> Bodies()
    {
        std::lock_guard lock(mutex);
        return bodies;
    }

    std::mutex mutex;
    std::vector<std::string> bodies;
    std::string lastUrl;
};

std::vector<nlohmann::ordered_json> Rows(const std::vector<std::string>& bodies)
{
    std::vector<nlohmann::ordered_json> rows;
    for (const auto& body : bodies) {
        std::istringstream lines(body);
        std::string line;
        while (std::getline(lines, line)) {
            rows.push_back(nlohmann::ordered_json::parse(line));
        }
    }
    return rows;
}

class AnalyticsUploaderTest : public ::testing::Test {
protected:
    void Write(int reports)
    {
        AnalyticsFile file(at / AnalyticsFile::FileName);
        for (int i = 0; i < reports; ++i) {
            file.Send(i % 2 == 0 ? AnalyticsReport::Started(std::to_string(i / 2 + 1))
                                 : AnalyticsReport::Finished(i % 4 == 1, 0, std::to_string(i / 2 + 1)));
        }
    }

    AnalyticsUploader::Settings Settings(std::shared_ptr<HttpTransport> transport)
    {
        AnalyticsUploader::Settings settings;
        settings.endpoint.url = "http://127.0.0.1:9/";
        settings.directory = at;
        settings.installId = "install";
        settings.transport = std::move(transport);
        settings.firstBackoff = 1ms;
        settings.longestBackoff = 5ms;
        settings.poll = 5ms;
        settings.linger = 0ms;
        settings.idle = 0ms;
        return settings;
    }

    TempDir directory;
    /// Where the reports of the case at hand are.
    std::filesystem::path at = directory.Path();
    LogCapture log;
};

} // namespace

TEST_F(AnalyticsUploaderTest, SendsEveryReportOnceInBatchesWithTheFileFieldsInOrder)
{
    Write(9);
    auto transport = std::make_shared<ScriptedTransport>();
    auto settings = Settings(transport);
    settings.batchReports = 4;
    {
        AnalyticsUploader uploader(std::move(settings));
        ASSERT_TRUE(uploader.Flush(10s));
        EXPECT_EQ(uploader.Delivered(), 9u);
    }
    EXPECT_EQ(transport->Bodies().size(), 3u);
    EXPECT_NE(transport->lastUrl.find("?query=INSERT%20INTO%20splitrail.reports%20FORMAT%20JSONEachRow"),
              std::string::npos);
    const auto rows = Rows(transport->Bodies());
    const auto local = AnalyticsFile::ReadAll(directory / AnalyticsFile::FileName);
    ASSERT_EQ(rows.size(), local.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto line = nlohmann::ordered_json::parse(local[i].ToJsonLine());
        std::vector<std::string> keys;
        for (const auto& [key, value] : rows[i].items()) {
            keys.push_back(key);
        }
        ASSERT_GE(keys.size(), 3 + line.size());
        EXPECT_EQ(keys[0], "report_id");
        EXPECT_EQ(rows[i]["seq"], i + 1);
        std::size_t k = 3;
        for (const auto& [key, value] : line.items()) {
            EXPECT_EQ(keys[k++], key) << "row " << i;
            EXPECT_EQ(rows[i][key], value.is_structured() ? nlohmann::ordered_json(value.dump()) : value);
        }
    }
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(AnalyticsUploaderTest, OnlyAnEmptyAnswer200IsAnAcknowledgement)
{
    struct Case {
        const char* name;
        HttpResponse response;
        const char* logged;
    };
    const Case cases[] = {
        {"server error", {500, "Code: 252. Too many parts", ""}, "answered 500: Code: 252"},
        {"unauthorised", {401, "", ""}, "answered 401"},
        {"garbage with 200", {200, "\x01<html>oops", ""}, "not an acknowledgement"},
        {"no answer", {0, "", "Connection refused"}, "couldn't reach http://127.0.0.1:9: Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir own;
        at = own.Path();
        Write(3);
        auto transport = std::make_shared<ScriptedTransport>();
        // Fails a few times (the same cause each time), then the server is well again.
        transport->answer = [&](int n) { return n < 4 ? c.response : HttpResponse{200, "", ""}; };
        log.Clear();
        AnalyticsUploader uploader(Settings(transport));
        for (int i = 0; i < 200 && uploader.Delivered() < 3; ++i) {
            uploader.Flush(100ms);
        }
        EXPECT_EQ(uploader.Delivered(), 3u);
        // Each failed try resent the same rows: none was lost or marked sent.
        const auto bodies = transport->Bodies();
        ASSERT_EQ(bodies.size(), 5u);
        for (const auto& body : bodies) {
            EXPECT_EQ(body, bodies[0]);
        }
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << "one line per cause";
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
    }
}

TEST_F(AnalyticsUploaderTest, ReportsAreWrittenWhileATransferHangs)
{
    Write(1);
    auto transport = std::make_shared<ScriptedTransport>();
    std::latch inTransfer(1);
    std::latch release(1);
    std::atomic<bool> first{true};
    transport->before = [&] {
        if (first.exchange(false)) {
            inTransfer.count_down();
            release.wait();
        }
    };
    AnalyticsUploader uploader(Settings(transport));
    inTransfer.wait();
    // The uploader is stuck in the network: the game's reports still go to the file at once.
    AnalyticsFile file(directory / AnalyticsFile::FileName);
    for (int i = 0; i < 100; ++i) {
        file.Send(AnalyticsReport::Started("2"));
    }
    EXPECT_EQ(AnalyticsFile::ReadAll(directory / AnalyticsFile::FileName).size(), 101u);
    release.count_down();
    EXPECT_TRUE(uploader.Flush(10s));
    EXPECT_EQ(uploader.Delivered(), 101u);
}

TEST_F(AnalyticsUploaderTest, StoppingAbandonsAHangingTransferAndTheNextRunResendsIt)
{
    Write(2);
    FakeHttpServer silent([](int) {
        return FakeHttpServer::Reply{FakeHttpServer::Behaviour::Silent, 0, "", 0ms};
    });
    auto settings = Settings(CurlTransport());
    ASSERT_TRUE(settings.transport);
    settings.endpoint.url = silent.Url();
    const auto started = std::chrono::steady_clock::now();
    {
        AnalyticsUploader uploader(settings);
        EXPECT_FALSE(uploader.Flush(300ms));
    }
    // Far less than the transfer's own time limit: the game's exit never waits on the network.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    EXPECT_EQ(AnalyticsQueue(directory.Path(), "install").Next(10, 1 << 20).size(), 2u);
}

TEST_F(AnalyticsUploaderTest, ThroughHttpEveryFaultLeavesTheReportsQueuedWithOneLineEach)
{
    using Behaviour = FakeHttpServer::Behaviour;
    struct Case {
        const char* name;
        FakeHttpServer::Reply reply;
        const char* logged;
    };
    const Case cases[] = {
        {"500", {Behaviour::Answer, 500, "Code: 1001", 0ms}, "answered 500"},
        {"closes the connection", {Behaviour::HangUp, 0, "", 0ms}, "couldn't reach"},
        {"garbage", {Behaviour::Garbage, 0, "", 0ms}, "couldn't reach"},
        {"slow but fine", {Behaviour::Answer, 200, "", 300ms}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir own;
        at = own.Path();
        Write(4);
        FakeHttpServer server([&](int n) { return n < 2 ? c.reply : FakeHttpServer::Reply{}; });
        auto settings = Settings(CurlTransport());
        settings.endpoint.url = server.Url();
        log.Clear();
        AnalyticsUploader uploader(settings);
        for (int i = 0; i < 100 && uploader.Delivered() < 4; ++i) {
            uploader.Flush(200ms);
        }
        EXPECT_EQ(uploader.Delivered(), 4u);
        const auto rows = Rows({server.Bodies().back()});
        EXPECT_EQ(rows.size(), 4u);
        const auto errors = log.Texts(LogLevel::Error);
        if (c.logged) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(AnalyticsUploaderTest, APlayerOnlineSendsARequestEverySoOftenNotOneAReport)
{
    Write(1);
    auto transport = std::make_shared<ScriptedTransport>();
    auto settings = Settings(transport);
    settings.linger = 1h;
    AnalyticsUploader uploader(std::move(settings));
    for (int i = 0; i < 500 && uploader.Delivered() < 1; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(uploader.Delivered(), 1u);
    Write(3);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(transport->Bodies().size(), 1u) << "the next batch waits";
    // The end of a run sends what is left at once.
    EXPECT_TRUE(uploader.Flush(10s));
    EXPECT_EQ(transport->Bodies().size(), 2u);
    EXPECT_EQ(Rows({transport->Bodies().back()}).size(), 3u);
}
