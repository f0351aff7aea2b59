/*
 * Tests the SQLite-backed settings store for exact values, for lasting writes and for what it does
 * when the file, the disk or another process gets in its way. The store is one process-wide object
 * that opens lazily in the data directory, so the fixture redirects that directory and closes the
 * store around every test, and a reopening stands for a restart of the game. Raw SQLite
 * connections and child processes change, lock or abandon the file from outside; a fault layer
 * makes single disk operations fail or records them for replay. After each disturbance the tests
 * ask the same three things: which value is read, how many log lines appeared, and whether a file
 * was wrongly or rightly kept aside.
 */
#include "platform/storage/StoredSettings.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "support/ChildProcess.hpp"
#include "support/SqliteFaultVfs.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sys/stat.h>
#include <variant>

using Engine::Application;
using Engine::LogLevel;
using Engine::StoredSettings;

namespace {

// A file that cannot be opened reads as an empty string, so a missing log file can be treated like
// an empty one.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which closes the file; SQLite or
// a child process can then read all the bytes.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A second, independent connection to the settings file, to look at it or hold it locked.
class RawDatabase {
public:
    // Opening creates the database if it does not exist, which the helper that makes a foreign
    // database relies on. Keep the object's life short where the store is to have the file to
    // itself: the connection and its locks last until the destructor.
    explicit RawDatabase(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDatabase() { sqlite3_close(db_); }
    sqlite3* Handle() const { return db_; }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Runs several statements separated by semicolons and stops at the first error, whose code it
    // returns; rows are thrown away.
    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    // Gives the first column of the first row as text, or an empty string when the statement fails
    // or finds no row. The query must yield a value that is not NULL there, as a count or the
    // journal mode does.
    std::string Text(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement, so it is copied into the string before the
            // statement is finalized.
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return result;
    }
    // Binds a full 64-bit number, which lets a test store values that the store's own int
    // interface cannot express.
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

// Copies the write-ahead log into the file and removes it, as a checkpoint does once the log has grown:
// the store leaves its log in place when it closes, and the tests that damage the file want it there.
void MoveLogIntoFile(const std::filesystem::path& file)
{
    // SQLite tells of a checkpoint held up by another connection in the result row and not in the
    // code checked below, so callers close the store first.
    RawDatabase raw(file);
    ASSERT_EQ(raw.Exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
}

class StoredSettingsTest : public ::testing::Test {
protected:
    // The earlier data path is saved in the initialiser, before the body replaces it. Closing the
    // store afterwards makes its next use open a file in this test's directory instead of going on
    // with one opened earlier.
    StoredSettingsTest() : previous_(Application::PersistentDataPath())
    {
        Application::SetPersistentDataPath(dir.Path());
        StoredSettings::Close();
    }
    ~StoredSettingsTest() override
    {
        // Closed while the temporary directory still exists, and before the data path returns to
        // its earlier value.
        StoredSettings::Close();
        Application::SetPersistentDataPath(previous_);
    }

    std::filesystem::path SettingsFile() const { return dir / StoredSettings::FileName; }
    /// Closes and reopens the store, as a restart of the game does.
    void Restart()
    {
        StoredSettings::Close();
        // Reading after this shows what the file holds and not what the previous session may have
        // kept in memory.
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    }
    // Lists the damaged files that the store renamed. A log renamed along with its file is left
    // out, so one damaged store counts as one entry.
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
    // The path is empty until something uses the store. The read in the next line opens it, and
    // even a read of an absent key creates the file.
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
    // The keys are chosen to break careless SQL: an empty key, quotes with a statement inside,
    // wildcard characters and a NUL. The last has its length of 10 spelled out, since the literal
    // would otherwise end after "nul".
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
        // The default 42 is none of the stored values, so a lost row cannot pass for a stored one,
        // not even for the stored 0.
        EXPECT_EQ(StoredSettings::GetInt(key, 42), value) << key;
    }
    EXPECT_EQ(StoredSettings::GetInt(std::string("nul"), 77), 77) << "a key is not cut at a NUL";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, TextsSurviveARestartExactly)
{
    // "123" must come back as a text although it looks like a number, and the empty text must
    // count as present. The text with a NUL is three bytes long and may not be cut after the
    // first.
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
        // The default differs from every stored text, so an empty result can only come from the
        // stored empty text.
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
    // The kinds are kept apart: the text "12" gives the default and is not converted to 12.
    EXPECT_EQ(StoredSettings::GetInt("Level", -5), -5) << "a text is not read as an integer";
    EXPECT_EQ(StoredSettings::GetString("Level"), "12");

    StoredSettings::SetInt("Level", 3);
    EXPECT_EQ(StoredSettings::GetString("Level", "none"), "none") << "an integer is not read as a text";
    EXPECT_EQ(StoredSettings::GetInt("Level"), 3);

    StoredSettings::Close();
    // Four writes to one key must have left one row. The journal mode is recorded in the file
    // itself, so this new connection sees the mode that the store chose.
    RawDatabase raw(SettingsFile());
    EXPECT_EQ(raw.Text("SELECT count(*) FROM settings"), "1");
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
}

TEST_F(StoredSettingsTest, DeleteKeyRemovesOnlyThatKey)
{
    StoredSettings::SetInt("Level", 4);
    StoredSettings::SetString("Name", "Runner");
    StoredSettings::DeleteKey("Level");
    // Deleting a key that is not there is no error, and the empty log at the end confirms it.
    StoredSettings::DeleteKey("Absent");
    Restart();
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
    EXPECT_EQ(StoredSettings::GetString("Name"), "Runner");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, DeleteAllClearsEveryKeyForGood)
{
    // Clearing a store that has no keys yet must work quietly as well.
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
    // The changed path counts from the next opening on, so the store is closed after the path is
    // set; the read that follows opens the new directory's file, where "Level" is absent.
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
    // Arguments are the command, the data directory, the kind, the key and the value, at positions
    // 0 to 4. The deletion has just the first two, which is why later code looks at the command or
    // the size before reading further. The value 3 after the deletion shows that the log of a
    // cleared store takes new writes.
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
        // The parent lets go of the file first, so that the child is the only process using it and
        // the log it leaves is not tidied away by this one.
        StoredSettings::Close();
        std::vector<std::string> arguments = {SPLITRAIL_TEST_HELPER};
        arguments.insert(arguments.end(), step.act.begin(), step.act.end());
        {
            ChildProcess child(arguments);
            // The child says "written" once the call has returned. Killing it earlier would test
            // an unfinished write, for which nothing is promised.
            ASSERT_EQ(child.ReadLine(std::chrono::seconds(60)), std::optional<std::string>("written"));
            child.Kill(SIGKILL);
            const auto status = child.Wait(std::chrono::seconds(60));
            ASSERT_TRUE(status.has_value()) << "the killed child was not reaped";
            // The status must show death by SIGKILL; a child that had already ended by itself
            // would have run its normal shutdown and proved nothing.
            ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
        }
        // The map repeats what the child did, so after each step it holds the whole content that
        // the file should have.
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
        // All three keys are checked after every step, not just the one written, so an earlier
        // value lost while the log is replayed shows too. The defaults -1 and "absent" are never
        // stored.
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

// One way to spoil the settings file. The function gets the path in an empty directory and must
// leave a file there that the store refuses.
struct CorruptCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

// Makes a settings file that is sound except for one page in its middle. 300 rows with at least 45
// bytes of key and text come to 13,500 bytes, more than three pages of 4096, so the table's root
// has pages below it.
void FillThenDamagePage(const std::filesystem::path& file)
{
    ASSERT_TRUE(StoredSettings::Open(file));
    for (int i = 0; i < 300; ++i) {
        StoredSettings::SetString("key " + std::to_string(i), std::string(40, 'x'));
    }
    StoredSettings::Close();
    // The damage must be done where SQLite will read: a newer copy of the page in the log would
    // hide a change made in the file.
    MoveLogIntoFile(file);
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // The b-tree page header of the table's root page (page 2): an impossible page type.
    bytes[4096] = '\x7f';
    WriteBytes(file, bytes);
}

// A perfectly sound database whose "settings" table has the wrong columns. It can be told from a
// settings file by its schema alone, not by an integrity check.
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
        // The whole directory goes, with the file kept aside by the previous case; otherwise the
        // count of one below would not hold.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        corrupt.make(SettingsFile());
        // A fatal failure inside a helper only leaves the helper, so the test has to ask for it
        // before going on with a half-made file.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // Taken before the store touches the file, to compare with the copy kept aside.
        const std::string original = ReadBytes(SettingsFile());
        log.Clear();

        // The lazy opening inside this read finds the damage, and the read itself then answers
        // from the fresh file.
        EXPECT_EQ(StoredSettings::GetInt("Level"), 0);

        const auto errors = log.Texts(LogLevel::Error);
        // The lines of every level are counted and then the errors alone, so the report is a
        // single error with no warning beside it.
        ASSERT_EQ(log.Lines().size(), 1u);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Stored settings file " + SettingsFile().string() + " is corrupt"),
                  std::string::npos)
            << errors[0];
        const auto aside = FilesKeptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find("kept aside as " + aside[0].string()), std::string::npos) << errors[0];
        // Comparing inside EXPECT_TRUE keeps the binary content out of the message when the check
        // fails.
        EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the damaged file is kept as it was";

        log.Clear();
        // The replacement must be a full store: it takes a write, keeps it over a restart and
        // reports nothing more.
        StoredSettings::SetInt("Level", 6);
        Restart();
        EXPECT_EQ(StoredSettings::GetInt("Level"), 6);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(StoredSettingsTest, AnEmptyFileIsANewStoreNotACorruptOne)
{
    // SQLite treats a file of zero bytes as a new, empty database, so a file that was created but
    // never filled is no damage.
    WriteBytes(SettingsFile(), "");
    StoredSettings::SetInt("Level", 2);
    EXPECT_EQ(StoredSettings::GetInt("Level"), 2);
    EXPECT_TRUE(FilesKeptAside().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, AStoreThatCannotBeOpenedGivesDefaultsAndSaysOnceThatWritesAreLost)
{
    // The directory that should hold the file is a plain file: nothing can be created there.
    WriteBytes(dir / "blocker", "not a directory");
    const auto file = dir / "blocker" / "settings.sqlite";

    // Opened explicitly to see the false result; the reads and writes after it go on without a
    // file.
    EXPECT_FALSE(StoredSettings::Open(file));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find(file.string() + " could not be opened"), std::string::npos);
    EXPECT_TRUE(
        log.Texts(LogLevel::Error)[0].ends_with("; using defaults, and changes are not saved this session"))
        << log.Texts(LogLevel::Error)[0];
    EXPECT_EQ(StoredSettings::Path(), std::filesystem::path());

    // Cleared so that the empty log checked below speaks for the later calls alone.
    log.Clear();
    EXPECT_EQ(StoredSettings::GetInt("Level", 3), 3);
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_TRUE(log.Lines().empty()) << "the failure was reported once, at the open";

    StoredSettings::SetInt("Level", 4);
    StoredSettings::UpdateInt("Level", 0, [](int level) { return level + 1; });
    StoredSettings::DeleteKey("Level");
    StoredSettings::DeleteAll();
    EXPECT_TRUE(log.Lines().empty()) << "the open's line said so";
    EXPECT_EQ(ReadBytes(dir / "blocker"), "not a directory");
}

TEST_F(StoredSettingsTest, AWriteThatFailsLaterIsOneErrorLineAndLosesNothingElse)
{
    StoredSettings::SetInt("Level", 1);
    {
        // Another writer holds the file for longer than the store waits.
        RawDatabase other(SettingsFile());
        // Takes the write lock and keeps it until the ROLLBACK, so the store's writes give up
        // while its reads go on.
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        StoredSettings::SetInt("Level", 2);
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Only the start of the line is fixed: the key and the file. SQLite's reason follows it.
        EXPECT_EQ(errors[0].rfind(
                      "Stored settings: writing \"Level\" in " + SettingsFile().string() + " failed: ", 0),
                  0u)
            << errors[0];
        // In write-ahead mode a writer does not block readers, so the last stored value can still
        // be read under the lock.
        EXPECT_EQ(StoredSettings::GetInt("Level"), 1);
        StoredSettings::UpdateInt("Level", 0, [](int level) { return level + 1; });
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "the same cause again adds no line";
        other.Exec("ROLLBACK");
    }
    log.Clear();
    // The same open store works again once the lock is gone, with no reopening in between; the
    // restart then shows that the value reached the file.
    StoredSettings::SetInt("Level", 3);
    Restart();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 3);
    EXPECT_TRUE(log.Lines().empty());
}

// A key index that disagrees with its table (one key's entry overwritten, as a torn page may leave it)
// passes a quick check, and with it the next writes vanished without a word: the full check finds it, so
// the file is kept aside as damaged and what is written afterwards lasts.
TEST_F(StoredSettingsTest, AKeyIndexThatDisagreesWithItsTableIsDamageAndLosesNoLaterWrite)
{
    StoredSettings::SetInt("Level", 7);
    StoredSettings::SetString("Player", "Ada");
    StoredSettings::Close();
    // Both copies of the key must be in the main file for the byte search below to find them.
    MoveLogIntoFile(SettingsFile());
    std::string bytes = ReadBytes(SettingsFile());
    // The table's row holds "PlayerAda"; the index's entry holds the key alone, followed by the row id.
    std::size_t entry = std::string::npos;
    // Walks through every place where "Player" occurs. The table row is followed at once by its
    // text, so the six letters are followed by "Ada" there; a place without it is the index entry.
    for (auto at = bytes.find("Player"); at != std::string::npos; at = bytes.find("Player", at + 1)) {
        if (bytes.compare(at + 6, 3, "Ada") != 0) {
            entry = at;
        }
    }
    ASSERT_NE(entry, std::string::npos);
    // "Absent" has six letters like "Player", so no length or offset in the page changes and only
    // the content of the entry disagrees with the table.
    bytes.replace(entry, 6, "Absent");
    WriteBytes(SettingsFile(), bytes);

    log.Clear();
    ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    StoredSettings::SetInt("Level", 8);
    StoredSettings::SetString("Player", "Bo");
    // This name exists nowhere but in the forged index entry; in the fresh file the deletion finds
    // nothing and stays quiet.
    StoredSettings::DeleteKey("Absent");
    EXPECT_EQ(StoredSettings::GetInt("Level"), 8);
    Restart();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 8);
    EXPECT_EQ(StoredSettings::GetString("Player"), "Bo");
    // The log was last cleared before the first opening, so the single error covers both openings:
    // the second one met a sound file.
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Contains(errors[0], SettingsFile().string() + " is corrupt (integrity check: ")) << errors[0];
    EXPECT_EQ(FilesKeptAside().size(), 1u);
}

TEST_F(StoredSettingsTest, AStoredNumberOutsideTheIntegerRangeReadsTheDefault)
{
    StoredSettings::SetInt("Level", 1);
    StoredSettings::Close();
    // The temporary connection closes at the end of the statement, before the store opens the
    // file. 1 << 40 is 1099511627776, far above the largest int, 2147483647.
    RawDatabase(SettingsFile()).InsertInteger("Level", sqlite3_int64{1} << 40);

    EXPECT_EQ(StoredSettings::GetInt("Level", 8), 8);
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        std::vector<std::string>{
            "Stored setting \"Level\" holds 1099511627776, outside the integer range; using the default"});
}

// Empties the directory but keeps it, because the fixture's temporary directory goes on being
// used. Callers close the store first, so no open connection is left on deleted files.
void ClearDirectory(const std::filesystem::path& directory)
{
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::filesystem::remove_all(entry.path());
    }
}

// Copies of the settings files, put back before each step of a sweep so that every step starts from
// the same bytes on disk.
class Snapshot {
public:
    // Takes whichever of the database, its log and its shared-memory file exist, under the names
    // "copy", "copy-wal" and "copy-shm". The store must be closed, so that the set belongs
    // together.
    explicit Snapshot(const std::filesystem::path& file) : file_(file)
    {
        for (const std::string suffix : {"", "-wal", "-shm"}) {
            if (std::filesystem::exists(file.string() + suffix)) {
                std::filesystem::copy_file(file.string() + suffix, copies_ / ("copy" + suffix));
            }
        }
    }
    // Empties the directory first, so that a log or a file kept aside by the previous step cannot
    // influence the next one.
    void Restore() const
    {
        ClearDirectory(file_.parent_path());
        for (const auto& entry : std::filesystem::directory_iterator(copies_.Path())) {
            // Cutting the four letters of "copy" leaves the suffix: "-wal" from "copy-wal", and
            // nothing from "copy", which becomes the database itself.
            const std::string suffix = entry.path().filename().string().substr(4);
            std::filesystem::copy_file(entry.path(), file_.string() + suffix);
        }
    }

private:
    std::filesystem::path file_;
    TempDir copies_;
};

// Runs one write in a child process killed right after it returned: its write-ahead log stays behind
// unreplayed, as after a crash.
void WriteInAKilledProcess(const std::filesystem::path& data, const std::string& key, int value)
{
    // The assertions below end only this function, so the tests look for a fatal failure after the
    // preparation that calls it. The store should be closed in this process meanwhile.
    ChildProcess child(
        {SPLITRAIL_TEST_HELPER, "settings-write", data.string(), "int", key, std::to_string(value)});
    ASSERT_EQ(child.ReadLine(std::chrono::seconds(60)), std::optional<std::string>("written"));
    child.Kill(SIGKILL);
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60)).has_value());
}

// The store on a disk that fails: every connection opened meanwhile goes through the fault layer.
class StoredSettingsFaultTest : public StoredSettingsTest {
protected:
    // Closes the store before the fault layer is destroyed. The base class closes it too, but its
    // destructor runs after the members of this class are gone, when an open connection would
    // still point into the layer.
    ~StoredSettingsFaultTest() override { StoredSettings::Close(); }

    // A starting state of the files on disk. With the flag set, the newest level is found in the
    // write-ahead log alone and the main file holds an older one.
    struct Start {
        const char* name;
        bool levelOnlyInTheLog;
    };
    static constexpr std::array<Start, 2> Starts = {{
        {"a file closed cleanly", false},
        {"the level only in the log of a killed process", true},
    }};

    /// Fills the store with enough keys for several table and index pages (so that a check reads many
    /// pages), then stores the level 41, last of all in a killed process if asked.
    void FillAndStore(bool levelOnlyInTheLog)
    {
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        for (int i = 0; i < 200; ++i) {
            StoredSettings::SetString("key " + std::to_string(i), std::string(40, 'x'));
        }
        // In the log case the main file keeps 40 and the killed process writes 41 to the log. A
        // test that reads 40 has therefore lost the log, and one that reads 0 has lost the file.
        StoredSettings::SetInt("Level", levelOnlyInTheLog ? 40 : 41);
        StoredSettings::Close();
        // Done before the killed write, so the log afterwards holds that write and nothing else.
        MoveLogIntoFile(SettingsFile());
        if (levelOnlyInTheLog) {
            WriteInAKilledProcess(dir.Path(), "Level", 41);
        }
    }

    SqliteFaultVfs faults;
};

// Sweeps through an opening: a first run without faults counts its disk operations, then the
// opening is repeated once for each of them with just that one failing. One read error may neither
// change the level read nor make a sound file look damaged.
TEST_F(StoredSettingsFaultTest, AFaultWhileOpeningNeitherKeepsASoundFileAsideNorCostsTheStoredLevel)
{
    for (const auto& start : Starts) {
        SCOPED_TRACE(start.name);
        StoredSettings::Close();
        ClearDirectory(dir.Path());
        FillAndStore(start.levelOnlyInTheLog);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const Snapshot snapshot(SettingsFile());

        faults.Clear();
        // The run without faults must perform the same calls as the steps below, an opening and
        // one read, or its count would not cover them.
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        ASSERT_EQ(StoredSettings::GetInt("Level"), 41);
        const long operations = faults.Operations(SqliteFaultVfs::Fault::Io);
        StoredSettings::Close();
        ASSERT_GT(operations, 10);

        for (long k = 1; k <= operations; ++k) {
            SCOPED_TRACE("failing operation " + std::to_string(k));
            // Every step starts from the same bytes, so operation k means the same operation as in
            // the counting run.
            snapshot.Restore();
            log.Clear();
            // The list of injected faults outlives Clear, so its length from before tells whether
            // this step really added one, and the trace names no older fault.
            const auto injectedBefore = faults.Injected().size();
            faults.FailOnce(k, SqliteFaultVfs::Fault::Io);
            // The result is ignored on purpose: the failing operation may make the opening
            // incomplete, and what counts is that the level is still read.
            StoredSettings::Open(SettingsFile());
            const int level = StoredSettings::GetInt("Level");
            // Faults end before the store closes, so that the closing is not part of what is
            // tested.
            faults.Clear();
            StoredSettings::Close();
            const auto lines = log.Texts();
            SCOPED_TRACE(faults.Injected().size() > injectedBefore ? faults.Injected().back()
                                                                   : "nothing failed");

            EXPECT_EQ(level, 41) << "a failed read was tried again";
            EXPECT_TRUE(FilesKeptAside().empty()) << (lines.empty() ? "" : lines[0]);
            // No line at all is fine as well, since a repeated attempt may have succeeded without
            // anything to report.
            EXPECT_LE(lines.size(), 1u);
            for (const auto& line : lines) {
                EXPECT_TRUE(Contains(line, SettingsFile().string())) << line;
            }
            log.Clear();
            // Without faults the file must open silently with the last key still in it, so the
            // failed opening left no damage behind.
            ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
            EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
            EXPECT_EQ(StoredSettings::GetString("key 199"), std::string(40, 'x'));
            EXPECT_TRUE(log.Lines().empty());
            StoredSettings::Close();
        }
    }
}

// A bad sector on any page but the first (which holds the header and schema): on a table page the check
// stops with an I/O error, on an index page it reports the page unread among its findings.
TEST_F(StoredSettingsFaultTest, ABadSectorIsOneLineAndTheFileStaysAsItWas)
{
    FillAndStore(false);
    const std::string original = ReadBytes(SettingsFile());
    constexpr std::size_t PageSize = 4096;
    ASSERT_GT(original.size(), 4 * PageSize);
    bool findingsSeen = false;
    // The index counts from 0 and SQLite's page numbers from 1, so starting at 1 skips the first
    // page. For index 1 the bad offset is 4096 + 100 = 4196, inside page 2.
    for (std::size_t page = 1; page < original.size() / PageSize; ++page) {
        SCOPED_TRACE("bad sector on page " + std::to_string(page + 1));
        log.Clear();
        faults.BadSector(std::string(StoredSettings::FileName),
                         static_cast<long long>(page * PageSize + 100));
        // None of the three results is checked; the calls are made to see what they log, and that
        // the write does not touch the file.
        StoredSettings::Open(SettingsFile());
        StoredSettings::GetInt("Level");
        StoredSettings::SetInt("Level", 1);
        faults.Clear();
        StoredSettings::Close();

        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_TRUE(Contains(errors[0], SettingsFile().string() + " could not be opened")) << errors[0];
        EXPECT_TRUE(Contains(errors[0], "I/O error")) << errors[0];
        // Only some pages lead to this wording, so it is gathered over the loop and demanded once
        // after it.
        findingsSeen = findingsSeen || Contains(errors[0], "unable to get the page");
        EXPECT_TRUE(FilesKeptAside().empty()) << errors[0];
        EXPECT_TRUE(ReadBytes(SettingsFile()) == original) << "nothing was written over the stored values";
        log.Clear();
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        // The write of 1 was dropped and not postponed: with the sector readable again the old
        // level is still there.
        EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
        EXPECT_TRUE(log.Lines().empty());
        StoredSettings::Close();
    }
    EXPECT_TRUE(findingsSeen) << "no page was reported unread among the check's findings";
}

TEST_F(StoredSettingsFaultTest, AFullDiskStillReadsTheStoredLevelAndSaysWhyWritesFail)
{
    for (const auto& start : Starts) {
        SCOPED_TRACE(start.name);
        StoredSettings::Close();
        ClearDirectory(dir.Path());
        FillAndStore(start.levelOnlyInTheLog);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        log.Clear();

        // From the first operation on the disk counts as full, until the faults are cleared; the
        // opening inside the next read is already affected.
        faults.FailFrom(1, SqliteFaultVfs::Fault::Full);
        EXPECT_EQ(StoredSettings::GetInt("Level"), 41) << testing::PrintToString(log.Texts());
        EXPECT_LE(log.Lines().size(), 1u) << "an open that could not write says so once";
        // Three rounds make six failing writes, which together with the opening may produce one
        // line.
        for (int win = 0; win < 3; ++win) {
            StoredSettings::SetInt("Level", 42);
            StoredSettings::UpdateInt("Level", 0, [](int level) { return level + 1; });
        }
        EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
        const auto lines = log.Texts();
        // The line comes from the opening if that had to write, and otherwise from the first
        // write; both never speak.
        ASSERT_EQ(lines.size(), 1u) << "one cause, one line: " << testing::PrintToString(lines);
        for (const auto& line : lines) {
            EXPECT_TRUE(Contains(line, SettingsFile().string())) << line;
            EXPECT_TRUE(Contains(line, "no space left on device")) << line;
        }

        faults.Clear();
        StoredSettings::Close();
        log.Clear();
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        // The refused writes left no trace, neither a 42 nor a half-written file.
        EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
        EXPECT_TRUE(FilesKeptAside().empty());
        EXPECT_TRUE(log.Lines().empty());
    }
}

// Repeats a write with a fault at each of its operations in turn, for two ways of writing and
// three kinds of fault. The log is taken as the store's promise: silence means that the new value
// is on disk, while a line allows the old value or the new one but nothing else.
TEST_F(StoredSettingsFaultTest, AFaultAtAnyStepOfAWriteKeepsTheStoredLevelAndSaysWhy)
{
    // The flag tells whether the fault strikes once or stays from the chosen operation on; the
    // cause is the text that the log line must contain.
    struct Case {
        const char* name;
        SqliteFaultVfs::Fault fault;
        bool lasts;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"an I/O error", SqliteFaultVfs::Fault::Io, false, "Input/output error"},
        {"a full disk for one operation", SqliteFaultVfs::Fault::Full, false, "no space left on device"},
        {"a disk that stays full", SqliteFaultVfs::Fault::Full, true, "no space left on device"},
    };
    // A plain write, and a win's read and write in one transaction.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"a write", [] { StoredSettings::SetInt("Level", 8); }},
        {"a win", [] { StoredSettings::UpdateInt("Level", 0, [](int level) { return level + 1; }); }},
    };
    // The game's store is open and has read the level when a win writes it.
    const auto ready = [this] {
        // Each step gets a new file with level 7, already open and read, so the counted operations
        // are those of the write and not of an opening.
        StoredSettings::Close();
        ClearDirectory(dir.Path());
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        StoredSettings::SetInt("Level", 7);
        ASSERT_EQ(StoredSettings::GetInt("Level"), 7);
    };
    for (const auto& [writeName, write] : writes) {
        for (const auto& fault : cases) {
            SCOPED_TRACE(std::string(writeName) + ", " + fault.name);
            ready();
            // Resets the count after the preparation, so the number read below belongs to the
            // write alone.
            faults.Clear();
            write();
            const long operations = faults.Operations(fault.fault);
            ASSERT_GT(operations, 1);

            for (long k = 1; k <= operations; ++k) {
                SCOPED_TRACE("failing operation " + std::to_string(k));
                ready();
                ASSERT_FALSE(testing::Test::HasFatalFailure());
                log.Clear();
                if (fault.lasts) {
                    faults.FailFrom(k, fault.fault);
                } else {
                    faults.FailOnce(k, fault.fault);
                }
                write();
                // Read with the fault still active, as the running game would see the level right
                // after the write.
                const int inSession = StoredSettings::GetInt("Level");
                faults.Clear();
                const auto lines = log.Texts();
                SCOPED_TRACE(faults.Injected().empty() ? "nothing failed" : faults.Injected().back());

                EXPECT_TRUE(inSession == 7 || inSession == 8) << inSession;
                // The lines are compared with the cause later; here a second line for the same
                // fault is already a failure.
                ASSERT_LE(lines.size(), 1u) << lines[0];
                for (const auto& line : lines) {
                    EXPECT_TRUE(Contains(line, SettingsFile().string())) << line;
                    EXPECT_TRUE(Contains(line, fault.cause)) << line;
                }
                // The session goes on writing once the disk is sound again.
                StoredSettings::SetInt("After", static_cast<int>(k));
                // The count is unchanged if the write of "After" just made added no line, so the
                // connection recovered without being reopened.
                EXPECT_EQ(log.Texts().size(), lines.size()) << log.Texts().back();

                StoredSettings::Close();
                log.Clear();
                ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
                const int stored = StoredSettings::GetInt("Level");
                // A failed write may still have left its change in the log, so 7 and 8 are both
                // accepted when a line was written. Without a line only 8 will do.
                if (lines.empty()) {
                    EXPECT_EQ(stored, 8) << "a write reported as done is on disk";
                } else {
                    EXPECT_TRUE(stored == 7 || stored == 8) << stored;
                }
                // The number of the step is stored, so a value left from another step could not
                // pass.
                EXPECT_EQ(StoredSettings::GetInt("After"), k);
                EXPECT_TRUE(log.Lines().empty());
                EXPECT_TRUE(FilesKeptAside().empty());
            }
        }
    }
}

// The opening sweep above with a disk that is full for one operation: opening writes too (the log's
// recovery, the schema, the journal mode), and none of it may cost the stored level or a sound file.
TEST_F(StoredSettingsFaultTest, AFullDiskAtAnyStepOfOpeningStillReadsTheStoredLevel)
{
    for (const auto& start : Starts) {
        SCOPED_TRACE(start.name);
        StoredSettings::Close();
        ClearDirectory(dir.Path());
        FillAndStore(start.levelOnlyInTheLog);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const Snapshot snapshot(SettingsFile());

        faults.Clear();
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        ASSERT_EQ(StoredSettings::GetInt("Level"), 41);
        // Counts the operations that a full disk can fail, which are fewer than those open to an
        // I/O error; one is enough for the sweep to mean something.
        const long operations = faults.Operations(SqliteFaultVfs::Fault::Full);
        StoredSettings::Close();
        ASSERT_GT(operations, 0);

        for (long k = 1; k <= operations; ++k) {
            SCOPED_TRACE("failing operation " + std::to_string(k));
            snapshot.Restore();
            log.Clear();
            faults.FailOnce(k, SqliteFaultVfs::Fault::Full);
            // The result is not checked, since a store opened for reading alone is a valid outcome
            // as long as the level comes back.
            StoredSettings::Open(SettingsFile());
            const int level = StoredSettings::GetInt("Level");
            faults.Clear();
            StoredSettings::Close();
            const auto lines = log.Texts();

            EXPECT_EQ(level, 41);
            EXPECT_TRUE(FilesKeptAside().empty()) << (lines.empty() ? "" : lines[0]);
            EXPECT_LE(lines.size(), 1u);
            for (const auto& line : lines) {
                // A step that logs must name both the file and the full disk, so the line is of
                // use to whoever reads it.
                EXPECT_TRUE(Contains(line, SettingsFile().string())) << line;
                EXPECT_TRUE(Contains(line, "no space left on device")) << line;
            }
            log.Clear();
            ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
            EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
            EXPECT_EQ(StoredSettings::GetString("key 199"), std::string(40, 'x'));
            EXPECT_TRUE(log.Lines().empty());
            StoredSettings::Close();
        }
    }
}

// A power cut keeps what a file had when it was last flushed, and of the writes since then any or none (a
// write in progress perhaps half): every such state of the files after every operation of a win, in a
// store used before, holds the win or the level before it, never anything else, and after the win's
// flush the win.
// The log either holds a few changes, or so many that the win's commit copies it into the file (SQLite's
// automatic checkpoint, at 1000 pages): that copy's writes and flushes are cut too.
class PowerCutTest : public StoredSettingsFaultTest, public ::testing::WithParamInterface<bool> {};

// Records every write, truncation and flush of one win, then rebuilds by hand the files that a
// power cut could leave after a given number of them, and opens each result as a new store. The
// level moves from 7 to 8, so any other number is a mixture of old and new.
TEST_P(PowerCutTest, AWinIsOldOrNewInEveryStateAPowerCutCanLeave)
{
    using Operation = SqliteFaultVfs::Operation;
    const bool checkpoints = GetParam();
    ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    for (int i = 0; i < 30; ++i) {
        StoredSettings::SetString("key " + std::to_string(i), std::string(60, 'x'));
    }
    StoredSettings::SetInt("Level", 7);
    StoredSettings::Close();
    if (checkpoints) {
        // One commit of a thousand pages, left in the log as the store leaves it.
        RawDatabase raw(SettingsFile());
        // Normally the last connection to close copies the log into the file and deletes it. This
        // setting stops that, so the large log is still there when the win begins.
        ASSERT_EQ(sqlite3_db_config(raw.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        // Automatic checkpoints are off for this connection, so the commit does not copy its own
        // log. Two values of 3000 bytes do not fit a page of 4096, so the 1000 rows need at least
        // 1000 pages, enough to make the next commit reach the checkpoint size.
        ASSERT_EQ(raw.Exec("PRAGMA wal_autocheckpoint=0; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                           "SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO settings(key, value) SELECT "
                           "'filler ' || i, zeroblob(3000) FROM n; COMMIT"),
                  SQLITE_OK);
    }
    std::map<std::string, std::string> before;
    // The shared-memory file is left out, since SQLite rebuilds it from the log when a database is
    // opened.
    for (const std::string suffix : {"", "-wal"}) {
        before[SettingsFile().string() + suffix] = ReadBytes(SettingsFile().string() + suffix);
    }

    // Recording spans the opening, the win and the closing, so cuts fall in all three.
    faults.Record(true);
    ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    ASSERT_EQ(StoredSettings::UpdateInt("Level", 0, [](int level) { return level + 1; }), 8);
    StoredSettings::Close();
    faults.Record(false);
    const std::vector<Operation> operations = faults.Recorded();
    // Ends as the index of the last flush of the log; the starting value, one past the end, means
    // that none was found.
    std::size_t committed = operations.size();
    for (std::size_t i = 0; i < operations.size(); ++i) {
        if (operations[i].kind == Operation::Kind::Sync && operations[i].file.ends_with("-wal")) {
            committed = i;
        }
    }
    ASSERT_LT(committed, operations.size()) << "the win flushes the log";

    // Carries out one recorded operation on the bytes of a file held in memory. The last argument
    // limits how many bytes of a write arrive; the largest value means all of them. Flushes change
    // nothing here, as they only decide what a cut may lose.
    const auto apply = [](std::string& bytes, const Operation& operation, std::size_t part) {
        const auto at = static_cast<std::size_t>(operation.offset);
        if (operation.kind == Operation::Kind::Truncate) {
            bytes.resize(at);
        } else if (operation.kind == Operation::Kind::Write) {
            const std::size_t length = std::min(part, operation.bytes.size());
            // A write past the end makes the file longer, and the gap is filled with zero bytes. A
            // write of 100 bytes at offset 4096 into an empty string gives 4196 bytes.
            bytes.resize(std::max(bytes.size(), at + length));
            bytes.replace(at, length, operation.bytes, 0, length);
        }
    };
    // What became of the writes made after a file's last flush: none arrived, all arrived, or all
    // arrived with the last one only half done.
    enum class Unflushed { Lost, Kept, LastTorn };
    int states = 0;
    // Every cut around a flush, and every so often between: a checkpoint writes a thousand pages.
    std::vector<std::size_t> cuts;
    // Limits the evenly spaced cuts to some dozens: 2000 operations give a step of 50, and fewer
    // than 80 give a step of 1, which tries every cut.
    const std::size_t stride = std::max<std::size_t>(1, operations.size() / 40);
    // A cut is the number of operations that took place, so 0 is before the first and the full
    // size is after the last.
    for (std::size_t cut = 0; cut <= operations.size(); ++cut) {
        // Takes the cut just before a flush and the one just after it, where the guarantee
        // changes.
        const bool nearFlush = (cut < operations.size() && operations[cut].kind == Operation::Kind::Sync) ||
                               (cut > 0 && operations[cut - 1].kind == Operation::Kind::Sync);
        if (nearFlush || cut % stride == 0 || cut == operations.size()) {
            cuts.push_back(cut);
        }
    }
    for (const std::size_t cut : cuts) {
        for (const Unflushed unflushed : {Unflushed::Lost, Unflushed::Kept, Unflushed::LastTorn}) {
            SCOPED_TRACE("cut after " + std::to_string(cut) + " operations, unflushed writes " +
                         (unflushed == Unflushed::Lost   ? "lost"
                          : unflushed == Unflushed::Kept ? "kept"
                                                         : "torn"));
            std::map<std::string, std::string> files = before;
            for (auto& [file, bytes] : files) {
                // One past the last flush of this same file before the cut. The files are looked
                // at separately, because flushing the log says nothing about the database file.
                std::size_t flushed = 0;
                for (std::size_t i = 0; i < cut; ++i) {
                    if (operations[i].file == file && operations[i].kind == Operation::Kind::Sync) {
                        flushed = i + 1;
                    }
                }
                // The index of this file's last write before the cut. If there was none it stays
                // at the cut itself, which the loop below never reaches.
                std::size_t last = cut;
                for (std::size_t i = 0; i < cut; ++i) {
                    if (operations[i].file == file && operations[i].kind == Operation::Kind::Write) {
                        last = i;
                    }
                }
                for (std::size_t i = 0; i < cut; ++i) {
                    // Operations on the other file are passed over. In the "lost" state everything
                    // after this file's last flush is passed over as well, while flushed
                    // operations are always applied.
                    if (operations[i].file != file || (i >= flushed && unflushed == Unflushed::Lost)) {
                        continue;
                    }
                    // Only an unflushed last write can be torn, and half of it is applied: of 4096
                    // bytes the first 2048 arrive and the rest keeps its old content.
                    const bool torn = i >= flushed && i == last && unflushed == Unflushed::LastTorn;
                    apply(bytes, operations[i], torn ? operations[i].bytes.size() / 2 : std::string::npos);
                }
            }
            // Each state gets a directory of its own, so no shared-memory file or log of another
            // state can help the recovery.
            TempDir after;
            const auto file = after / StoredSettings::FileName;
            for (const auto& [name, bytes] : files) {
                WriteBytes(after / std::filesystem::path(name).filename(), bytes);
            }
            log.Clear();
            ASSERT_TRUE(StoredSettings::Open(file));
            const int level = StoredSettings::GetInt("Level");
            EXPECT_TRUE(level == 7 || level == 8) << level;
            // The flush at the index found above took place only if the cut is greater than that
            // index. From then on the win may not be lost, whatever happened to later writes.
            if (cut > committed) {
                EXPECT_EQ(level, 8) << "the win's flush had returned";
            }
            EXPECT_EQ(StoredSettings::GetString("key 29"), std::string(60, 'x'));
            StoredSettings::Close();
            // Recovery after a power cut is ordinary work and is not reported as damage.
            EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
            ++states;
        }
    }
    // Guards against a loop that checked nothing: at least three cuts with three states each must
    // have been tried.
    EXPECT_GE(states, 3 * 3);
    if (checkpoints) {
        EXPECT_TRUE(std::any_of(operations.begin(), operations.end(), [&](const Operation& operation) {
            return operation.file == SettingsFile().string() && operation.kind == Operation::Kind::Sync;
        })) << "the win's commit copied the log into the file";
    }
}

// The test runs once with false and once with true, and the names appear in the test list in place
// of the numbers 0 and 1.
INSTANTIATE_TEST_SUITE_P(Logs, PowerCutTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "PastTheCheckpointSize" : "OfAFewChanges";
});

// Closing leaves the write-ahead log as it is, its changes already on disk: it does nothing a failing
// disk could fail, and the next start reads what was written from the log.
// What a game run asks of the disk: a win in a store used before is one flush, and opening and closing
// the store add none.
TEST_F(StoredSettingsFaultTest, AWinInAStoreUsedBeforeIsOneFlushToDisk)
{
    ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    // The first use creates the file and its table, which needs flushes of its own; the loop
    // clears the count, so they are not included.
    StoredSettings::SetInt("Level", 3);
    StoredSettings::Close();
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        faults.Clear();
        ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
        // Each run finds the win of the one before it: 3, then 4, then 5. The single flush was
        // therefore enough to keep it.
        EXPECT_EQ(StoredSettings::GetInt("Level"), 3 + run);
        StoredSettings::UpdateInt("Level", 0, [](int level) { return level + 1; });
        StoredSettings::Close();
        // Counted from before the opening to after the closing, so a flush added to either of them
        // would make it two.
        EXPECT_EQ(faults.Syncs(), 1);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsFaultTest, ClosingWritesNothingAndTheNextStartReadsTheLog)
{
    ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    for (int i = 0; i < 50; ++i) {
        StoredSettings::SetString("key " + std::to_string(i), std::string(40, 'x'));
    }
    StoredSettings::SetInt("Level", 41);
    // Cleared after the writes, so only what the closing itself does is counted.
    faults.Clear();
    StoredSettings::Close();
    EXPECT_EQ(faults.Operations(SqliteFaultVfs::Fault::Io), 0);
    // The log must still hold data after the closing; the values read below come back through it.
    EXPECT_GT(std::filesystem::file_size(SettingsFile().string() + "-wal"), 0u);

    log.Clear();
    ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
    EXPECT_EQ(StoredSettings::GetString("key 49"), std::string(40, 'x'));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, AnExclusiveLockByAnotherConnectionStillReadsTheStoredLevel)
{
    StoredSettings::SetInt("Level", 41);
    StoredSettings::Close();
    RawDatabase other(SettingsFile());
    // In exclusive locking mode SQLite keeps its lock after the COMMIT until the connection
    // closes, so this object shuts the store out for the rest of the test.
    ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"), SQLITE_OK);

    // The opening meets the lock and still has to deliver the stored 41, with one line to say why
    // changes will not be saved.
    EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(Contains(log.Lines()[0].text, SettingsFile().string())) << log.Lines()[0].text;
    EXPECT_TRUE(Contains(log.Lines()[0].text, "locked by another process")) << log.Lines()[0].text;

    log.Clear();
    StoredSettings::SetInt("Level", 42);
    StoredSettings::UpdateInt("Level", 0, [](int level) { return level + 1; });
    EXPECT_TRUE(log.Lines().empty()) << "the open's line said that changes are not saved";
    // Neither the 42 nor the addition shows up in the session: dropped writes are not kept in
    // memory either.
    EXPECT_EQ(StoredSettings::GetInt("Level"), 41);
    EXPECT_TRUE(FilesKeptAside().empty());
}

// Makes a directory and the files in it read-only while it lives, whatever way the test leaves.
class ReadOnlyDirectory {
public:
    // The files lose their write permission and the directory then allows reading and entering but
    // no new files, so SQLite can create neither a log nor a shared-memory file there.
    explicit ReadOnlyDirectory(const std::filesystem::path& directory) : directory_(directory)
    {
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms(0444));
        }
        std::filesystem::permissions(directory, std::filesystem::perms(0555));
    }
    // Restoring the directory is enough for cleaning up, since deleting a file needs write
    // permission on its directory and not on the file.
    ~ReadOnlyDirectory() { std::filesystem::permissions(directory_, std::filesystem::perms::owner_all); }
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

private:
    std::filesystem::path directory_;
};

TEST_F(StoredSettingsTest, AReadOnlyDirectoryStillReadsTheStoredLevelAndSaysWhyWritesFail)
{
    for (const bool levelOnlyInTheLog : {false, true}) {
        SCOPED_TRACE(levelOnlyInTheLog ? "the level only in the log of a killed process"
                                       : "a file closed cleanly");
        StoredSettings::Close();
        ClearDirectory(dir.Path());
        StoredSettings::SetInt("Level", levelOnlyInTheLog ? 40 : 41);
        StoredSettings::Close();
        // The main file has 40 and the log 41, so the child must read a log that it cannot replay
        // into the file.
        if (levelOnlyInTheLog) {
            WriteInAKilledProcess(dir.Path(), "Level", 41);
        }
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const std::string original = ReadBytes(SettingsFile());
        std::vector<std::string> lines;
        {
            // Lives in an inner block, so the permissions are back before the directory is emptied
            // for the next pass, and also when the test is skipped from inside the loop.
            const ReadOnlyDirectory readOnly(dir.Path());
            // The read takes place in a helper process without privileges, because the superuser
            // is not held back by permission bits.
            ChildProcess child({SPLITRAIL_TEST_HELPER, "settings-read-only", dir.Path().string()});
            // Ends at "done", or when no further line comes; the number of lines checked below
            // then shows whether the helper got to its end.
            while (auto line = child.ReadLine(std::chrono::seconds(60))) {
                if (*line == "cannot drop privileges") {
                    GTEST_SKIP() << "no unprivileged user to run as";
                }
                if (*line == "done") {
                    break;
                }
                lines.push_back(*line);
            }
        }
        // One error from the opening and the level twice, before and after the attempted write.
        ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "log error Stored settings file " + SettingsFile().string() +
                                " cannot be written (read-only); its stored values are read, and changes are "
                                "not saved this session")
            << lines[0];
        EXPECT_EQ(lines[1], "level 41");
        EXPECT_EQ(lines[2], "level 41") << "the write adds no line of its own";
        EXPECT_TRUE(ReadBytes(SettingsFile()) == original);
    }
}

TEST_F(StoredSettingsTest, ATriggerOrViewStoredInTheFileNeverRunsOnTheStoresStatements)
{
    StoredSettings::SetInt("Level", 5);
    StoredSettings::SetInt("Coins", 3);
    StoredSettings::Close();
    {
        RawDatabase raw(SettingsFile());
        // One trigger for each kind of change, so the store's statements would set one off
        // whichever way they write. If it ran, it would turn the level into 1000 and add a
        // "Planted" row.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const std::string trigger = std::string("CREATE TRIGGER rewrite_on_") + event + " AFTER " +
                                        event +
                                        " ON settings BEGIN UPDATE settings SET value = 1000 WHERE key = "
                                        "'Level'; INSERT OR REPLACE INTO settings VALUES('Planted', 1); END";
            ASSERT_EQ(raw.Exec(trigger.c_str()), SQLITE_OK) << event;
        }
    }
    // A change to an existing key, a new key and a deletion, so that each of the planted triggers
    // has its occasion.
    StoredSettings::SetInt("Level", 6);
    StoredSettings::SetInt("New", 1);
    StoredSettings::DeleteKey("Coins");
    EXPECT_EQ(StoredSettings::GetInt("Level"), 6);
    Restart();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 6);
    EXPECT_FALSE(StoredSettings::HasKey("Planted"));
    EXPECT_FALSE(StoredSettings::HasKey("Coins"));
    EXPECT_TRUE(log.Lines().empty());

    // A file whose "settings" is a view that makes up its values is not a settings file.
    StoredSettings::Close();
    std::filesystem::remove(SettingsFile());
    {
        RawDatabase raw(SettingsFile());
        // The view offers the same column names as the real table, so a plain SELECT would succeed
        // and return 1000. Refusing it requires looking at what kind of object "settings" is.
        ASSERT_EQ(raw.Exec("CREATE TABLE real(key TEXT, value); CREATE VIEW settings(key, value) AS "
                           "SELECT key, 1000 FROM real UNION ALL SELECT 'Level', 1000"),
                  SQLITE_OK);
    }
    EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(Contains(log.Texts(LogLevel::Error)[0], "is corrupt")) << log.Texts(LogLevel::Error)[0];
    EXPECT_EQ(FilesKeptAside().size(), 1u);
}

// Lets several processes create the same settings file at the same moment, where each may find it
// missing or half set up. Every one writes a key of its own, so a lost write can be put down to
// its process.
TEST_F(StoredSettingsTest, SeveralProcessesStartingAtOnceOnAnEmptyDirectoryAllKeepTheirWrites)
{
    constexpr int Processes = 6;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir data;
        // The start signal is a file outside the data directory, so that directory is really empty
        // when the children begin.
        const auto go = dir / ("go-" + std::to_string(round));
        std::vector<std::unique_ptr<ChildProcess>> children;
        for (int i = 0; i < Processes; ++i) {
            children.push_back(std::make_unique<ChildProcess>(
                std::vector<std::string>{SPLITRAIL_TEST_HELPER, "settings-race", data.Path().string(),
                                         go.string(), "Win " + std::to_string(i), std::to_string(100 + i)}));
        }
        // Waiting until all are ready before giving the signal makes them start close together; a
        // child still being launched would miss the race.
        for (auto& child : children) {
            ASSERT_EQ(child->ReadLine(std::chrono::seconds(60)), std::optional<std::string>("ready"));
        }
        WriteBytes(go, "");
        for (auto& child : children) {
            EXPECT_EQ(child->ReadLine(std::chrono::seconds(60)), std::optional<std::string>("written"));
            EXPECT_TRUE(child->Wait(std::chrono::seconds(60)).has_value());
        }
        // Opened only after every child has ended, so the parent takes no part in the race it is
        // judging.
        ASSERT_TRUE(StoredSettings::Open(data / StoredSettings::FileName));
        for (int i = 0; i < Processes; ++i) {
            EXPECT_EQ(StoredSettings::GetInt("Win " + std::to_string(i)), 100 + i) << i;
        }
        StoredSettings::Close();
    }
    EXPECT_TRUE(log.Lines().empty());
}

// Has processes add to one shared key, where reading and writing in separate steps would let two
// of them store the same sum. UpdateInt does both in one transaction, so every addition has to
// count.
TEST_F(StoredSettingsTest, ProcessesAddingToOneCounterAtOnceLoseNoneOfTheirAdditions)
{
    constexpr int Processes = 4;
    constexpr int Wins = 5;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir data;
        const auto go = dir / ("go-" + std::to_string(round));
        std::vector<std::unique_ptr<ChildProcess>> children;
        for (int i = 0; i < Processes; ++i) {
            children.push_back(std::make_unique<ChildProcess>(
                std::vector<std::string>{SPLITRAIL_TEST_HELPER, "settings-wins", data.Path().string(),
                                         go.string(), "Level", std::to_string(Wins)}));
        }
        for (auto& child : children) {
            ASSERT_EQ(child->ReadLine(std::chrono::seconds(60)), std::optional<std::string>("ready"));
        }
        WriteBytes(go, "");
        for (auto& child : children) {
            EXPECT_EQ(child->ReadLine(std::chrono::seconds(60)), std::optional<std::string>("done"));
            EXPECT_TRUE(child->Wait(std::chrono::seconds(60)).has_value());
        }
        ASSERT_TRUE(StoredSettings::Open(data / StoredSettings::FileName));
        // Starting from an absent key, four processes with five additions each must reach 20; any
        // smaller number means that an addition was overwritten.
        EXPECT_EQ(StoredSettings::GetInt("Level"), Processes * Wins);
        StoredSettings::Close();
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StoredSettingsTest, AnUpdateReadsAsGetIntDoesAndWritesWhatTheChangeGives)
{
    const auto addOne = [](int value) { return value + 1; };
    // The change is applied to the default when the key is absent: 7 + 1 = 8, which is also the
    // value returned and stored.
    EXPECT_EQ(StoredSettings::UpdateInt("Level", 7, addOne), 8) << "absent: from the default";
    EXPECT_EQ(StoredSettings::GetInt("Level"), 8);
    StoredSettings::SetString("Level", "12");
    // The stored text "12" counts as absent here, so the result is 0 + 1 and not 13, and the row
    // becomes an integer.
    EXPECT_EQ(StoredSettings::UpdateInt("Level", 0, addOne), 1) << "a text is no integer";
    Restart();
    EXPECT_EQ(StoredSettings::GetInt("Level"), 1);
    // An exception from the change function reaches the caller and ends the transaction without a
    // write. The update after it starts from 1 again and succeeds, so no transaction was left
    // open.
    EXPECT_THROW(StoredSettings::UpdateInt("Level", 0, [](int) -> int { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(StoredSettings::UpdateInt("Level", 0, addOne), 2) << "a change that threw wrote nothing";
    EXPECT_TRUE(log.Lines().empty());
}

// Damaged copies of a real settings file, as a fuzzer makes them: opening never crashes, and each
// use reports at most one line.
TEST_F(StoredSettingsTest, OpeningAnyDamagedFileNeverCrashesAndReportsAtMostOneLine)
{
    ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
    for (int i = 0; i < 40; ++i) {
        StoredSettings::SetString("key " + std::to_string(i), std::string(100, 'x'));
    }
    StoredSettings::SetInt("Level", 12);
    StoredSettings::Close();
    // The damage is done to the main file alone, so the log is moved into it first and the
    // pristine copy is complete.
    MoveLogIntoFile(SettingsFile());
    const std::string pristine = ReadBytes(SettingsFile());
    ASSERT_GT(pristine.size(), 4096u);

    // The seed is fixed and the generator's sequence is laid down by the standard, so the same
    // rounds come up on each run and a failing round number can be tried again.
    std::mt19937 random(20240611);
    constexpr int Rounds = 300;
    int keptAside = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes = pristine;
        // Between one and eight bytes are changed in a round.
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c) {
            // Half the damage lands in the file header and the start of the schema page, where every byte
            // matters.
            const std::size_t at = random() % 2 == 0 ? random() % 200 : random() % bytes.size();
            // The new value may happen to equal the old one, so a round can leave the file as it
            // was; such a round has to be silent.
            bytes[at] = static_cast<char>(random());
        }
        // Every tenth round, the first included, also cuts the file to a random shorter length,
        // which may be zero.
        if (round % 10 == 0) {
            bytes.resize(random() % bytes.size());
        }
        ClearDirectory(dir.Path());
        WriteBytes(SettingsFile(), bytes);
        log.Clear();
        // No result is checked in these three calls: any value is acceptable for a damaged file,
        // as long as nothing crashes and one line is enough.
        StoredSettings::Open(SettingsFile());
        StoredSettings::GetInt("Level");
        StoredSettings::GetString("key 3");
        ASSERT_LE(log.Lines().size(), 1u) << log.Texts().back();
        // Kept before the writes that follow, because those may log something of their own on a
        // file that is damaged but usable.
        const std::string report = log.Lines().empty() ? "" : log.Lines()[0].text;
        StoredSettings::SetInt("Level", 13);
        StoredSettings::DeleteKey("key 5");
        StoredSettings::Close();

        // The directory was emptied at the start of the round, so a file found here was kept aside
        // in this one.
        const auto aside = FilesKeptAside();
        ASSERT_LE(aside.size(), 1u);
        if (!aside.empty()) {
            ++keptAside;
            EXPECT_TRUE(Contains(report, "is corrupt") &&
                        Contains(report, "kept aside as " + aside[0].string()))
                << report;
            EXPECT_TRUE(ReadBytes(aside[0]) == bytes) << "the damaged file is kept as it was";
            log.Clear();
            // A file set aside must have been replaced by one that works, so the 13 written above
            // has to be found in it without another report.
            ASSERT_TRUE(StoredSettings::Open(SettingsFile()));
            EXPECT_EQ(StoredSettings::GetInt("Level"), 13) << "the fresh file took the write";
            EXPECT_TRUE(log.Lines().empty());
            StoredSettings::Close();
        }
    }
    // Both kinds of damage came up: what the check finds, and what leaves the file usable.
    EXPECT_GT(keptAside, 0);
    // The two limits keep the test honest: damage that was always noticed, or never, would leave
    // one of the two paths untried.
    EXPECT_LT(keptAside, Rounds);
}

} // namespace
