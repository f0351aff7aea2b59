#include "platform/storage/StoredSettings.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <variant>

using Engine::Application;
using Engine::LogLevel;
using Engine::StoredSettings;

namespace {

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A second, independent connection to the settings file, to look at it or hold it locked.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    std::string Text(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return result;
    }
    void InsertInteger(const char* key, sqlite3_int64 value)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &statement,
                           nullptr);
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 2, value);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }

private:
    sqlite3* db_ = nullptr;
};

class StoredSettingsTest : public ::testing::Test {
protected:
    StoredSettingsTest() : previous_(Application::PersistentDataPath())
    {
        Application::SetPersistentDataPath(dir.Path());
        StoredSettings::Close();
    }
    ~StoredSettingsTest() override
    {
        StoredSettings::Close();
        Application::SetPersistentDataPath(previous_);
    }

    std::filesystem::path SettingsFile() const { return dir / StoredSettings::FileName; }
    /// Closes and reopens the store, as a restart of the game does.
    void Restart()
    {
        StoredSettings::Close();
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    }
    std::vector<std::filesystem::path> FilesKeptAside() const
    {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            const auto name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    TempDir dir;
    Engine::LogCapture log;

private:
    std::filesystem::path previous_;
};

TEST_F(StoredSettingsTest, AbsentKeysReadTheirDefaultsAndTheFileOpensLazilyInTheDataDirectory)
{
    EXPECT_EQ(StoredSettings::Path(), std::filesystem::path());
    EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
    EXPECT_EQ(StoredSettings::GetInt("Level", 7), 7);
    EXPECT_EQ(StoredSettings::GetString("Name"), "");
    EXPECT_EQ(StoredSettings::GetString("Name", "none"), "none");
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_EQ(StoredSettings::Path(), SettingsFile());
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, IntegersSurviveARestartExactly)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"Level", 0},
        {"Level", 1},
        {"Coins", -1},
        {"Max", INT_MAX},
        {"Min", INT_MIN},
        {"", 5},
        {"it's; DROP TABLE settings;--", 9},
        {"Zoë ✓", 12},
        {"%_wild*card", 3},
        {std::string("nul\0inside", 10), 4},
    };
    for (const auto& [key, value] : cases) {
        StoredSettings::SetInt(key, value);
        Restart();
        EXPECT_TRUE(StoredSettings::HasKey(key)) << key;
        EXPECT_EQ(StoredSettings::GetInt(key, 42), value) << key;
    }
    EXPECT_EQ(StoredSettings::GetInt(std::string("nul"), 77), 77) << "a key is not cut at a NUL";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, TextsSurviveARestartExactly)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Name", "Runner"},
        {"Empty", ""},
        {"Quote", "it's \"quoted\"'); DROP TABLE settings;--"},
        {"Unicode", "Zoë ✓ 日本"},
        {"Breaks", "one\r\ntwo\n"},
        {"Nul", std::string("a\0b", 3)},
        {"Digits", "123"},
    };
    for (const auto& [key, value] : cases) {
        StoredSettings::SetString(key, value);
        Restart();
        EXPECT_TRUE(StoredSettings::HasKey(key)) << key;
        EXPECT_EQ(StoredSettings::GetString(key, "default"), value) << key;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, AWriteReplacesTheKeysValueAndKindInItsOneRow)
{
    StoredSettings::SetInt("Level", 1);
    StoredSettings::SetInt("Level", 2);
    EXPECT_EQ(StoredSettings::GetInt("Level"), 2);

    StoredSettings::SetString("Level", "12");
    EXPECT_EQ(StoredSettings::GetInt("Level", -5), -5) << "a text is not read as an integer";
    EXPECT_EQ(StoredSettings::GetString("Level"), "12");

    StoredSettings::SetInt("Level", 3);
    EXPECT_EQ(StoredSettings::GetString("Level", "none"), "none") << "an integer is not read as a text";
    EXPECT_EQ(StoredSettings::GetInt("Level"), 3);

    StoredSettings::Close();
    RawDatabase raw(SettingsFile());
    EXPECT_EQ(raw.Text("SELECT count(*) FROM settings"), "1");
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
}

TEST_F(StoredSettingsTest, DeleteKeyRemovesOnlyThatKey)
{
    StoredSettings::SetInt("Level", 4);
    StoredSettings::SetString("Name", "Runner");
    StoredSettings::DeleteKey("Level");
    StoredSettings::DeleteKey("Absent");
    Restart();
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
    EXPECT_EQ(StoredSettings::GetString("Name"), "Runner");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, DeleteAllClearsEveryKeyForGood)
{
    StoredSettings::DeleteAll();
    StoredSettings::SetInt("Level", 9);
    StoredSettings::SetString("Name", "Runner");
    StoredSettings::DeleteAll();
    Restart();
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_FALSE(StoredSettings::HasKey("Name"));
    EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
    StoredSettings::SetInt("Level", 1);
    EXPECT_EQ(StoredSettings::GetInt("Level"), 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, CloseMakesTheNextUseOpenTheCurrentDataDirectory)
{
    StoredSettings::SetInt("Level", 5);
    TempDir other;
    Application::SetPersistentDataPath(other.Path());
    StoredSettings::Close();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
    EXPECT_EQ(StoredSettings::Path(), other / StoredSettings::FileName);

    Application::SetPersistentDataPath(dir.Path());
    StoredSettings::Close();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 5);
}

// Each write happens in a real child process that is killed with SIGKILL as soon as the call has
// returned: nothing of the store's shutdown runs, and the write must be on disk all the same.
TEST_F(StoredSettingsTest, AWriteSurvivesTheProcessBeingKilledRightAfterItReturns)
{
    using Value = std::variant<int, std::string>;
    struct Step {
        std::vector<std::string> act;
    };
    const std::string data = dir.Path().string();
    const std::vector<Step> steps = {
        {{"settings-write", data, "int", "Level", "1"}},
        {{"settings-write", data, "int", "Level", "2"}},
        {{"settings-write", data, "int", "Level", std::to_string(INT_MAX)}},
        {{"settings-write", data, "int", "Coins", "-40"}},
        {{"settings-write", data, "text", "Name", "Zoë \"runner\"'); DROP TABLE settings;--"}},
        {{"settings-delete-all", data}},
        {{"settings-write", data, "int", "Level", "3"}},
        {{"settings-write", data, "text", "Name", ""}},
    };
    std::map<std::string, Value> expected;
    const std::vector<std::string> keys = {"Level", "Coins", "Name"};

    for (const auto& step : steps) {
        SCOPED_TRACE(step.act[0] + (step.act.size() > 3 ? " " + step.act[3] : std::string()));
        StoredSettings::Close();
        std::vector<std::string> arguments = {SPLITRAIL_TEST_HELPER};
        arguments.insert(arguments.end(), step.act.begin(), step.act.end());
        {
            ChildProcess child(arguments);
            ASSERT_EQ(child.ReadLine(std::chrono::seconds(60)), std::optional<std::string>("written"));
            child.Kill(SIGKILL);
            const auto status = child.Wait(std::chrono::seconds(60));
            ASSERT_TRUE(status.has_value()) << "the killed child was not reaped";
            ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
        }
        if (step.act[0] == "settings-delete-all") {
            expected.clear();
        } else if (step.act[2] == "int") {
            expected[step.act[3]] = std::stoi(step.act[4]);
        } else {
            expected[step.act[3]] = step.act[4];
        }
        EXPECT_TRUE(std::filesystem::exists(SettingsFile().string() + "-wal"))
            << "the killed writer leaves its log behind, which the next open must replay";

        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        for (const auto& key : keys) {
            auto found = expected.find(key);
            if (found == expected.end()) {
                EXPECT_FALSE(StoredSettings::HasKey(key)) << key;
            } else if (std::holds_alternative<int>(found->second)) {
                EXPECT_EQ(StoredSettings::GetInt(key, -1), std::get<int>(found->second)) << key;
            } else {
                EXPECT_EQ(StoredSettings::GetString(key, "absent"), std::get<std::string>(found->second))
                    << key;
            }
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

struct CorruptCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

void FillThenDamagePage(const std::filesystem::path& file)
{
    ASSERT_TRUE(StoredSettings::Open(file));
    for (int i = 0; i < 300; ++i) {
        StoredSettings::SetString("key " + std::to_string(i), std::string(40, 'x'));
    }
    StoredSettings::Close();
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // The b-tree page header of the table's root page (page 2): an impossible page type.
    bytes[4096] = '\x7f';
    WriteBytes(file, bytes);
}

void ForeignDatabase(const std::filesystem::path& file)
{
    RawDatabase raw(file);
    ASSERT_EQ(raw.Exec("CREATE TABLE settings(a INTEGER, b INTEGER, c INTEGER)"), SQLITE_OK);
}

TEST_F(StoredSettingsTest, ACorruptFileIsReportedOnceKeptAsideAndReplacedByAFreshOne)
{
    const std::vector<CorruptCase> cases = {
        {"not a database", [](const auto& file) { WriteBytes(file, "this is not a database at all\n"); }},
        {"long garbage", [](const auto& file) { WriteBytes(file, std::string(8192, '\x5a')); }},
        {"damaged page", FillThenDamagePage},
        {"another program's database", ForeignDatabase},
    };
    for (const auto& corrupt : cases) {
        SCOPED_TRACE(corrupt.name);
        StoredSettings::Close();
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        corrupt.make(SettingsFile());
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const std::string original = ReadBytes(SettingsFile());
        log.Clear();

        EXPECT_EQ(StoredSettings::GetInt("Level"), 0);

        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(log.Lines().size(), 1u);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Stored settings file " + SettingsFile().string() + " is corrupt"),
                  std::string::npos)
            << errors[0];
        const auto aside = FilesKeptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find("kept aside as " + aside[0].string()), std::string::npos) << errors[0];
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the damaged file is kept as it was";

        log.Clear();
        StoredSettings::SetInt("Level", 6);
        Restart();
        EXPECT_EQ(StoredSettings::GetInt("Level"), 6);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(StoredSettingsTest, AnEmptyFileIsANewStoreNotACorruptOne)
{
    WriteBytes(SettingsFile(), "");
    StoredSettings::SetInt("Level", 2);
    EXPECT_EQ(StoredSettings::GetInt("Level"), 2);
    EXPECT_TRUE(FilesKeptAside().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, AStoreThatCannotBeOpenedGivesDefaultsAndReportsLostWrites)
{
    // The directory that should hold the file is a plain file: nothing can be created there.
    WriteBytes(dir / "blocker", "not a directory");
    const auto file = dir / "blocker" / "settings.sqlite";

    EXPECT_FALSE(StoredSettings::Open(file));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find(file.string() + " could not be opened"), std::string::npos);
    EXPECT_EQ(StoredSettings::Path(), std::filesystem::path());

    log.Clear();
    EXPECT_EQ(StoredSettings::GetInt("Level", 3), 3);
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_TRUE(log.Lines().empty()) << "the failure was reported once, at the open";

    StoredSettings::SetInt("Level", 4);
    StoredSettings::DeleteAll();
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Stored settings unavailable: \"Level\" not written",
                                        "Stored settings unavailable: nothing deleted"}));
    EXPECT_EQ(ReadBytes(dir / "blocker"), "not a directory");
}

TEST_F(StoredSettingsTest, AWriteThatFailsLaterIsOneErrorLineAndLosesNothingElse)
{
    StoredSettings::SetInt("Level", 1);
    {
        // Another writer holds the file for longer than the store waits.
        RawDatabase other(SettingsFile());
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        StoredSettings::SetInt("Level", 2);
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(
                      "Stored settings: writing \"Level\" in " + SettingsFile().string() + " failed: ", 0),
                  0u)
            << errors[0];
        EXPECT_EQ(StoredSettings::GetInt("Level"), 1);
        other.Exec("ROLLBACK");
    }
    log.Clear();
    StoredSettings::SetInt("Level", 3);
    Restart();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 3);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, AStoredNumberOutsideTheIntegerRangeReadsTheDefault)
{
    StoredSettings::SetInt("Level", 1);
    StoredSettings::Close();
    RawDatabase(SettingsFile()).InsertInteger("Level", sqlite3_int64{1} << 40);

    EXPECT_EQ(StoredSettings::GetInt("Level", 8), 8);
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        std::vector<std::string>{
            "Stored setting \"Level\" holds 1099511627776, outside the integer range; using the default"});
}

} // namespace
