// Delivery to a real analytics database: the local server of scripts/analytics.sh, started once for these
// tests (SPLITRAIL_ANALYTICS_SERVER names its directory) or by a test of its own when it must stop it.
#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/services/AnalyticsQueue.hpp"
#include "platform/services/AnalyticsUploader.hpp"
#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/FileOps.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "support/ChildProcess.hpp"
#include "support/FakeHttpServer.hpp"
#include "support/GameProcess.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

using namespace Engine;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A server directory of scripts/analytics.sh: its address and account.
struct Server {
    std::filesystem::path directory;

    std::string Url() const
    {
        std::string url = ReadText(directory / "url");
        return url.substr(0, url.find('\n'));
    }

    AnalyticsEndpoint Endpoint() const
    {
        AnalyticsEndpoint endpoint;
        endpoint.url = Url();
        std::istringstream lines(ReadText(directory / AnalyticsEndpoint::CredentialsFileName));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("user=")) {
                endpoint.user = line.substr(5);
            } else if (line.starts_with("password=")) {
                endpoint.password = line.substr(9);
            }
        }
        return endpoint;
    }

    /// Lets a game's data directory upload here.
    void Authorise(const std::filesystem::path& dataDirectory) const
    {
        const auto file = dataDirectory / AnalyticsEndpoint::CredentialsFileName;
        std::filesystem::create_directories(dataDirectory);
        std::filesystem::copy_file(directory / AnalyticsEndpoint::CredentialsFileName, file,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
    }

    /// The rows of a query, one JSON object each.
    std::vector<Json> Query(const std::string& sql) const
    {
        auto transport = CurlTransport();
        const AnalyticsEndpoint endpoint = Endpoint();
        HttpRequest request{endpoint.url, endpoint.user, endpoint.password, sql + " FORMAT JSONEachRow",
                            "text/plain"};
        const std::atomic<bool> never{false};
        const HttpResponse response = transport->Post(request, never);
        EXPECT_EQ(response.status, 200) << response.failure << response.body;
        std::vector<Json> rows;
        std::istringstream lines(response.body);
        for (std::string line; std::getline(lines, line);) {
            rows.push_back(Json::parse(line));
        }
        return rows;
    }

    /// One row a report of an install, in its order.
    std::vector<Json> Reports(const std::string& installId) const
    {
        return Query("SELECT * FROM splitrail.reports FINAL WHERE install_id = '" + installId +
                     "' ORDER BY seq");
    }
};

Server SharedServer()
{
    const char* directory = std::getenv("SPLITRAIL_ANALYTICS_SERVER");
    if (!directory) {
        ADD_FAILURE() << "SPLITRAIL_ANALYTICS_SERVER is not set: run these tests through ctest";
        return {};
    }
    return {directory};
}

int Script(const std::string& mode, const std::filesystem::path& directory)
{
    const std::string command = std::string(SPLITRAIL_SOURCE_DIR) + "/scripts/analytics.sh " + mode + " '" +
                                directory.string() + "' >/dev/null";
    return std::system(command.c_str());
}

/// A server of the test's own, stopped when it goes.
struct OwnServer : Server {
    TempDir scratch{"splitrail-clickhouse"};
    OwnServer()
    {
        directory = scratch.Path();
        Start();
    }
    ~OwnServer() { Stop(); }
    void Start() { EXPECT_EQ(Script("start", directory), 0); }
    void Stop() { EXPECT_EQ(Script("stop", directory), 0); }
};

/// The install id a game stored in its data directory.
std::string StoredInstallId(const std::filesystem::path& dataDirectory)
{
    EXPECT_TRUE(StoredSettings::Open(dataDirectory / std::string(StoredSettings::FileName)));
    std::string id = StoredSettings::GetString(AnalyticsUploader::InstallIdKey);
    StoredSettings::Close();
    return id;
}

/// The report fields of a database row, as the local file writes them.
Json AsLocalLine(const Json& row)
{
    Json line = Json::object();
    line["event"] = row["event"];
    if (row["event"] == "GameStarted") {
        line["level"] = row["level"];
        return line;
    }
    line["levelComplete"] = row["levelComplete"].get<int>() != 0;
    // The database writes 0.0 as 0: the file's spelling of the same value is the float's.
    line["score"] = row["score"].is_null() ? Json(nullptr) : Json(row["score"].get<double>());
    line["level"] = row["level"];
    line["properties"] = Json::parse(row["properties"].get<std::string>());
    return line;
}

/// The database holds exactly the reports of the local file, once each, in its order and fields.
void ExpectDeliveredOnce(const Server& server, const std::filesystem::path& dataDirectory,
                         const std::string& installId)
{
    const auto local = AnalyticsFile::ReadAll(dataDirectory / AnalyticsFile::FileName);
    const auto rows = server.Reports(installId);
    ASSERT_EQ(rows.size(), local.size()) << dataDirectory;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json expected = Json::parse(local[i].ToJsonLine());
        Json got = AsLocalLine(rows[i]);
        // The database gives numbers back in its own spelling (0 for 0.0): compare the values.
        EXPECT_EQ(got.dump(), Json(expected).dump()) << "report " << i + 1;
        EXPECT_EQ(std::stoull(rows[i]["seq"].get<std::string>()), i + 1);
    }
}

AnalyticsUploader::Settings SettingsFor(const Server& server, const std::filesystem::path& directory,
                                        const std::string& installId)
{
    AnalyticsUploader::Settings settings;
    settings.endpoint = server.Endpoint();
    settings.directory = directory;
    settings.installId = installId;
    settings.transport = CurlTransport();
    settings.firstBackoff = 10ms;
    settings.longestBackoff = 50ms;
    settings.poll = 10ms;
    settings.linger = 0ms;
    settings.idle = 0ms;
    return settings;
}

void WriteReports(const std::filesystem::path& directory, int count, int firstLevel = 1)
{
    AnalyticsFile file(directory / AnalyticsFile::FileName);
    for (int i = 0; i < count; ++i) {
        const std::string level = std::to_string(firstLevel + i / 2);
        file.Send(i % 2 == 0 ? AnalyticsReport::Started(level)
                             : AnalyticsReport::Finished(i % 4 == 1, 0.5f, level));
    }
}

bool DeliverAll(AnalyticsUploader& uploader)
{
    for (int i = 0; i < 100; ++i) {
        if (uploader.Flush(1s)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(AnalyticsServerTest, TheGamesReportsArriveOnceEachInTheLocalFilesOrder)
{
    const Server server = SharedServer();
    ASSERT_FALSE(server.directory.empty());
    TempDir players;
    for (int player = 0; player < 3; ++player) {
        const auto data = players / std::to_string(player);
        server.Authorise(data);
        const std::vector<std::string> common{"--headless", "--data-dir", data.string(), "--analytics-url",
                                              server.Url()};
        auto run = [&](std::vector<std::string> extra) {
            extra.insert(extra.end(), common.begin(), common.end());
            const Finished finished = RunGame(extra);
            EXPECT_FALSE(finished.Has("Analytics upload:")) << finished.Last();
        };
        for (int level = 0; level < 3; ++level) {
            run({"--autoplay"}); // each run uploads what it can before it ends
        }
        const Finished upload =
            RunGame({"upload", "--data-dir", data.string(), "--analytics-url", server.Url()});
        EXPECT_EQ(upload.exitCode, 0) << upload.Last();
    }
    for (int player = 0; player < 3; ++player) {
        const auto data = players / std::to_string(player);
        const std::string install = StoredInstallId(data);
        ASSERT_EQ(install.size(), 32u);
        const auto local = AnalyticsFile::ReadAll(data / AnalyticsFile::FileName);
        ASSERT_EQ(local.size(), 6u) << "three starts and three wins";
        ExpectDeliveredOnce(server, data, install);
    }
}

TEST(AnalyticsServerTest, AResendAfterALostAcknowledgementIsStoredOnce)
{
    const Server server = SharedServer();
    TempDir data;
    WriteReports(data.Path(), 6);
    const std::string install = "resend-" + std::to_string(::getpid());
    {
        AnalyticsUploader uploader(SettingsFor(server, data.Path(), install));
        ASSERT_TRUE(DeliverAll(uploader));
    }
    // The server took the batch but the game never saw the answer (killed, or the line dropped): the mark
    // is the one from before, and everything goes again under the same ids.
    const Json sent = Json::parse(ReadText(data / AnalyticsQueue::MarkFileName));
    std::ofstream(data / AnalyticsQueue::MarkFileName)
        << Json{{"epoch", sent["epoch"]}, {"offset", 0}, {"count", 0}, {"head", ""}}.dump();
    {
        AnalyticsUploader uploader(SettingsFor(server, data.Path(), install));
        ASSERT_TRUE(DeliverAll(uploader));
        EXPECT_EQ(uploader.Delivered(), 6u);
    }
    ExpectDeliveredOnce(server, data.Path(), install);
}

TEST(AnalyticsServerTest, NothingIsLostOrDoubledWhenTheServerIsDownStoppedAndBack)
{
    OwnServer server;
    TempDir data;
    const std::string install = "outage";
    LogCapture log;
    WriteReports(data.Path(), 4);
    server.Stop();
    AnalyticsUploader uploader(SettingsFor(server, data.Path(), install));
    // Down at start: nothing goes, the reports wait.
    EXPECT_FALSE(uploader.Flush(2s));
    server.Start();
    ASSERT_TRUE(DeliverAll(uploader));
    WriteReports(data.Path(), 4, 3);
    ASSERT_TRUE(DeliverAll(uploader));
    // Stopped while the game plays on, then back.
    server.Stop();
    WriteReports(data.Path(), 6, 5);
    EXPECT_FALSE(uploader.Flush(1s));
    server.Start();
    ASSERT_TRUE(DeliverAll(uploader));
    EXPECT_EQ(uploader.Delivered(), 14u);
    ExpectDeliveredOnce(server, data.Path(), install);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "one line for one cause";
}

TEST(AnalyticsServerTest, AKillDuringAnUploadLosesNothing)
{
    const Server server = SharedServer();
    TempDir data;
    server.Authorise(data.Path());
    // The game uploads to a server that never answers, and is killed in the middle of it.
    FakeHttpServer silent([](int) {
        return FakeHttpServer::Reply{FakeHttpServer::Behaviour::Silent, 0, "", 0ms};
    });
    {
        ChildProcess game({SPLITRAIL_EXECUTABLE, "--headless", "--autoplay", "--data-dir",
                           data.Path().string(), "--analytics-url", silent.Url()});
        for (int i = 0; i < 1000 && silent.Requests() == 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_GT(silent.Requests(), 0);
        game.Kill(SIGKILL);
        game.Wait(10s);
    }
    const Finished upload =
        RunGame({"upload", "--data-dir", data.Path().string(), "--analytics-url", server.Url()});
    EXPECT_EQ(upload.exitCode, 0) << upload.Last();
    const auto local = AnalyticsFile::ReadAll(data / AnalyticsFile::FileName);
    ASSERT_GE(local.size(), 1u);
    ExpectDeliveredOnce(server, data.Path(), StoredInstallId(data.Path()));
}

namespace {

std::atomic<bool> diskFull{false};

const FileOps FullDisk{
    FileOps::System().open,
    FileOps::System().read,
    FileOps::System().pread,
    [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (diskFull) {
            errno = ENOSPC;
            return -1;
        }
        return FileOps::System().write(fd, data, size);
    },
    FileOps::System().fsync,
    FileOps::System().ftruncate,
    FileOps::System().close,
    FileOps::System().rename,
    FileOps::System().unlink,
};

} // namespace

TEST(AnalyticsServerTest, AFullDiskOnlyDelaysTheMarkAndResendsAreStoredOnce)
{
    const Server server = SharedServer();
    TempDir data;
    const std::string install = "full-" + std::to_string(::getpid());
    WriteReports(data.Path(), 6);
    LogCapture log;
    FileOps::Install(&FullDisk);
    diskFull = true;
    {
        AnalyticsUploader uploader(SettingsFor(server, data.Path(), install));
        // Delivered, but the mark cannot be written: the same rows go again and again.
        EXPECT_FALSE(uploader.Flush(1s));
        std::this_thread::sleep_for(200ms);
        diskFull = false;
        ASSERT_TRUE(DeliverAll(uploader));
    }
    FileOps::Install(nullptr);
    ExpectDeliveredOnce(server, data.Path(), install);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << ::testing::PrintToString(log.Texts());
}

namespace {

/// Reports per second one server takes from `players` uploaders at once, `reportsEach` each, in batches
/// of at most `batch`.
double Throughput(const Server& server, int players, int reportsEach, std::size_t batch)
{
    TempDir root;
    // The players' files are the setup, not what is measured: no flush to disk for each line.
    DurableWrites::SetFlushesToDisk(false);
    for (int player = 0; player < players; ++player) {
        std::filesystem::create_directories(root / std::to_string(player));
        WriteReports(root / std::to_string(player), reportsEach);
    }
    const std::string run = "load-" + std::to_string(::getpid()) + "-" + std::to_string(batch) + "-";
    const auto started = std::chrono::steady_clock::now();
    {
        std::vector<std::unique_ptr<AnalyticsUploader>> uploaders;
        for (int player = 0; player < players; ++player) {
            auto settings = SettingsFor(server, root / std::to_string(player), run + std::to_string(player));
            settings.batchReports = batch;
            uploaders.push_back(std::make_unique<AnalyticsUploader>(std::move(settings)));
        }
        for (auto& uploader : uploaders) {
            EXPECT_TRUE(DeliverAll(*uploader));
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    DurableWrites::SetFlushesToDisk(true);
    const auto rows =
        server.Query("SELECT count() AS n FROM splitrail.reports FINAL WHERE install_id LIKE '" + run + "%'");
    EXPECT_EQ(std::stoull(rows.at(0)["n"].get<std::string>()), std::uint64_t(players) * reportsEach);
    return players * reportsEach / seconds;
}

} // namespace

TEST(AnalyticsServerTest, LoadManyPlayersAtOnce)
{
    const Server server = SharedServer();
    // Figures, not limits: the machine may be loaded. Big batches are a backlog after an outage; batches of
    // two are players online, who send a start and a finish at a time.
    const double backlog = Throughput(server, 16, 2000, 500);
    const double online = Throughput(server, 16, 200, 2);
    std::printf("load: one server took %.0f reports/s in batches of 500 and %.0f reports/s in batches of 2 "
                "from 16 players at once\n",
                backlog, online);
}
