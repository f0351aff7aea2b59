/*
 * Checks which file operations reach the installed durable-write listener, how often and with
 * which path. A test does its preparation first, then installs a recorder, runs writes through the
 * stored settings, the analytics file or DurableFile, and compares the recorded paths with the
 * files it touched; failed writes and plain reads must leave that list empty. The listener, the
 * file operation table and the flushing switch belong to the whole process, so whatever a test
 * exchanges is put back before it ends. The captured log is the second witness: it shows whether a
 * failure was told, and how many times.
 */
#include "platform/storage/DurableWrites.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/storage/DurableFile.hpp"
#include "platform/storage/FileOps.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "support/DurableWriteRecorder.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class DurableWritesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies may take an open store
    // for granted.
    void SetUp() override { ASSERT_TRUE(StoredSettings::Open(SettingsFile())); }
    // The store is closed before the members are destroyed, so its file is no longer open when the
    // temporary directory goes.
    void TearDown() override { StoredSettings::Close(); }

    std::filesystem::path SettingsFile() const { return dir / "settings.sqlite"; }

    TempDir dir;
    LogCapture log;
};

// The text thrown here comes back word for word in the log line that the failing-listener test
// compares.
struct Throwing : DurableWriteListener {
    void Written(const std::filesystem::path&) override { throw std::runtime_error("storage is full"); }
};

} // namespace

TEST_F(DurableWritesTest, EveryWriteOfTheStoredSettingsIsReportedWithItsFile)
{
    // The order matters for the deletions: DeleteKey finds the "Level" row that SetInt has just
    // made, and DeleteAll still finds "Name".
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"SetInt", [] { StoredSettings::SetInt("Level", 3); }},
        {"SetString", [] { StoredSettings::SetString("Name", "Ada"); }},
        {"DeleteKey", [] { StoredSettings::DeleteKey("Level"); }},
        {"DeleteAll", [] { StoredSettings::DeleteAll(); }},
    };
    for (const auto& [name, write] : writes) {
        // A new recorder for each write, so the expected list is exactly one path and a double
        // report would show.
        DurableWriteRecorder recorder;
        write();
        EXPECT_EQ(recorder.Files(), std::vector{SettingsFile()}) << name;
    }
    DurableWriteRecorder recorder;
    EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
    StoredSettings::HasKey("Name");
    EXPECT_TRUE(recorder.Files().empty()) << "reads are not writes";
}

TEST_F(DurableWritesTest, AStoredSettingThatIsNotWrittenIsNotReported)
{
    // Stored before the recorder exists, so this successful write is not in the list checked
    // below.
    StoredSettings::SetInt("Level", 1);
    DurableWriteRecorder recorder;
    {
        // Another writer holds the file for longer than the store waits.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(SettingsFile().c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything, so both
        // store calls below fail for the same reason.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        StoredSettings::SetInt("Level", 2);
        StoredSettings::DeleteAll();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_TRUE(recorder.Files().empty());
    // Two failed writes, one cause: one line.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(DurableWritesTest, AnAnalyticsLineIsReportedOnceItIsSynced)
{
    DurableWriteRecorder recorder;
    const auto file = dir / AnalyticsFile::FileName;
    AnalyticsFile analytics(file);
    EXPECT_TRUE(recorder.Files().empty()) << "opening writes nothing";
    analytics.Send(AnalyticsReport::Started("1"));
    analytics.Send(AnalyticsReport::Finished(true, 0, "1"));
    // The same path twice: reports are made per line sent, not once per file.
    EXPECT_EQ(recorder.Files(), (std::vector{file, file}));
}

TEST_F(DurableWritesTest, AReplacedAndARemovedFileAreReportedOnceDone)
{
    DurableWriteRecorder recorder;
    const auto file = dir / "data.json";
    DurableFile::Replace(file, "{}");
    DurableFile::Remove(file);
    EXPECT_EQ(recorder.Files(), (std::vector{file, file}));

    recorder.Clear();
    // A directory at the file's path makes the replacement and the removal both fail with an
    // IoError.
    std::filesystem::create_directory(file);
    EXPECT_THROW(DurableFile::Replace(file, "{}"), IoError);
    EXPECT_THROW(DurableFile::Remove(file), IoError);
    EXPECT_TRUE(recorder.Files().empty()) << "a failed write is no durable write";
    log.Clear();
}

TEST_F(DurableWritesTest, AFailingListenerIsOneErrorLineAndTheWriteStands)
{
    const auto previous = DurableWrites::SetListener(std::make_shared<Throwing>());
    StoredSettings::SetInt("Level", 4);
    // The earlier listener is put back before the checks; the value read next shows that the
    // exception did not undo the write.
    DurableWrites::SetListener(previous);
    EXPECT_EQ(StoredSettings::GetInt("Level"), 4);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Durable writes: the listener failed after " +
                                       SettingsFile().string() + " was written: storage is full"});
}

TEST_F(DurableWritesTest, SettingAListenerHandsBackTheOneBefore)
{
    // A listener that throws makes the later check sharp: were it still called after being
    // replaced by null, an error line would appear.
    auto first = std::make_shared<Throwing>();
    const auto original = DurableWrites::SetListener(first);
    EXPECT_EQ(DurableWrites::SetListener(nullptr), first);
    DurableWrites::Written(SettingsFile());
    EXPECT_TRUE(log.Lines().empty()) << "without a listener a write is just a write";
    DurableWrites::SetListener(original);
}

namespace {

// The system's calls, counting the flushes, installed while it lives; flushing is back on afterwards.
class CountingFlushes {
public:
    CountingFlushes()
    {
        // The counter is static and shared by every instance, so each new one starts it again from
        // zero.
        count = 0;
        FileOps::Install(&table);
    }
    ~CountingFlushes()
    {
        FileOps::Install(nullptr);
        DurableWrites::SetFlushesToDisk(true);
    }
    CountingFlushes(const CountingFlushes&) = delete;
    CountingFlushes& operator=(const CountingFlushes&) = delete;

    static inline int count = 0;

private:
    // The entries are positional and must follow the member order of FileOps. The table is static,
    // so the installed pointer stays good for as long as it is used, and the fsync entry captures
    // nothing and counts in the static field.
    static inline const FileOps table{FileOps::System().open,
                                      FileOps::System().read,
                                      FileOps::System().pread,
                                      FileOps::System().write,
                                      [](int fd) {
                                          ++count;
                                          return FileOps::System().fsync(fd);
                                      },
                                      FileOps::System().ftruncate,
                                      FileOps::System().close,
                                      FileOps::System().rename,
                                      FileOps::System().unlink};
};

} // namespace

TEST_F(DurableWritesTest, WithFlushingOffEveryWriteStillLandsAndIsReportedButNoneWaitsForTheDisk)
{
    const auto save = dir / "data.json";
    const auto lines = dir / AnalyticsFile::FileName;
    for (const bool flushing : {false, true}) {
        SCOPED_TRACE(flushing ? "flushing" : "not flushing");
        CountingFlushes flushes;
        DurableWrites::SetFlushesToDisk(flushing);
        DurableWriteRecorder recorder;
        DurableFile::Replace(save, "{\"coins\":3}");
        AnalyticsFile(lines).Send(AnalyticsReport::Started("1"));
        EXPECT_EQ(DurableFile::Read(save, 100), "{\"coins\":3}");
        EXPECT_EQ(recorder.Files(), (std::vector{save, lines}));
        if (flushing) {
            EXPECT_GT(CountingFlushes::count, 0);
        } else {
            EXPECT_EQ(CountingFlushes::count, 0);
        }
    }
    // The two passes append one line each, so two remain, while the save file was replaced each
    // time.
    EXPECT_EQ(AnalyticsFile::ReadAll(lines).size(), 2u);
}
