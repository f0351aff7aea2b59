#include "platform/services/AnalyticsEndpoint.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace Engine;

TEST(AnalyticsEndpointTest, RefusesAddressesItCannotUseOrThatHoldSecrets)
{
    struct Case {
        const char* url;
        bool usable;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8123/", true},
        {"https://analytics.example.com/", true},
        {"https://analytics.example.com:8443/?database=x", true},
        {"ftp://host/", false},
        {"127.0.0.1:8123", false},
        {"http://user:secret@host/", false},
        {"http://:8123/", false},
        {"http://host/ x", false},
        {"http://host/\n", false},
        {"http://host/#part", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsEndpoint::Refusal(c.url).empty(), c.usable) << c.url;
    }
    EXPECT_EQ((AnalyticsEndpoint{"https://h.example:8443/p?q=1", "", ""}.Shown()), "https://h.example:8443");
}

TEST(AnalyticsEndpointTest, TakesTheAccountFromAFileOnlyItsOwnerReads)
{
    TempDir directory;
    const auto previous = Application::PersistentDataPath();
    Application::SetPersistentDataPath(directory.Path());
    StoredSettings::Close();
    LogCapture log;
    EXPECT_FALSE(AnalyticsEndpoint::Configured("", directory.Path())) << "nothing configured, nothing sent";

    const auto file = directory / AnalyticsEndpoint::CredentialsFileName;
    std::ofstream(file) << "# ingest account\nuser=game\npassword= s3cret \n";
    ::chmod(file.c_str(), 0644);
    EXPECT_FALSE(AnalyticsEndpoint::Configured("http://127.0.0.1:1/", directory.Path()));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("chmod 600"), std::string::npos);

    ::chmod(file.c_str(), 0600);
    const auto endpoint = AnalyticsEndpoint::Configured("http://127.0.0.1:1/", directory.Path());
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(endpoint->user, "game");
    EXPECT_EQ(endpoint->password, "s3cret");

    // The stored setting serves builds without a command line.
    StoredSettings::SetString(AnalyticsEndpoint::UrlKey, "https://stored.example/");
    EXPECT_EQ(AnalyticsEndpoint::Configured("", directory.Path())->url, "https://stored.example/");

    std::ofstream(file) << "user=game\ns3cret\n";
    log.Clear();
    EXPECT_FALSE(AnalyticsEndpoint::Configured("http://127.0.0.1:1/", directory.Path()));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].find("s3cret"), std::string::npos) << "a secret is never logged";

    log.Clear();
    EXPECT_FALSE(AnalyticsEndpoint::Configured("http://game:s3cret@host/", directory.Path()));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].find("s3cret"), std::string::npos);
    StoredSettings::Close();
    Application::SetPersistentDataPath(previous);
}
