/*
 * Checks that a save file is replaced as a whole or not at all. An AtomicFile holds a temporary
 * beside its target, Commit puts the new content in the target's place, and destruction removes a
 * temporary that never got there. Completed replacements and removals are reported as durable
 * writes, failed ones are not. The last test kills a saving child process again and again and
 * reads what is left through the ordinary savers.
 */
#include "kelvane/persistence/AtomicFile.hpp"
#include "kelvane/persistence/BinarySaver.hpp"
#include "kelvane/persistence/JsonSaver.hpp"
#include "kelvane/persistence/SaveFile.hpp"
#include "support/ChildProcess.hpp"
#include "support/DurableWriteRecorder.hpp"
#include "tests/kelvane/persistence/SaveDirectory.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace Kelvane;
using PersistenceTest::Tally;

namespace {

class AtomicFileTest : public SaveDirectoryTest {
protected:
    std::string Target() const { return DataFile("data.json"); }
};

} // namespace

TEST_F(AtomicFileTest, CommitReplacesTheWholeContent)
{
    WriteBytes(Target(), "old content that is longer");
    AtomicFile file(Target());
    // Creating the replacement must not touch the target; only Commit changes it.
    EXPECT_EQ(ReadBytes(Target()), "old content that is longer");
    file.Commit("new");
    EXPECT_EQ(ReadBytes(Target()), "new");
    // After the commit the temporary's name must be gone from the directory too.
    EXPECT_EQ(DataEntries(), std::vector<std::string>{"data.json"});
}

TEST_F(AtomicFileTest, ADroppedReplacementLeavesTheOldFileAndNoTemporary)
{
    WriteBytes(Target(), "kept");
    {
        AtomicFile file(Target());
        // The two entries are the target and the temporary, which lies in the same directory.
        EXPECT_EQ(DataEntries().size(), 2u);
        EXPECT_EQ(file.TemporaryPath().rfind(Target() + ".tmp-", 0), 0u);
    }
    EXPECT_EQ(ReadBytes(Target()), "kept");
    EXPECT_EQ(DataEntries(), std::vector<std::string>{"data.json"});
}

TEST_F(AtomicFileTest, AFailedRenameKeepsWhatWasThereAndRemovesTheTemporary)
{
    // A file cannot be renamed over a directory, so this makes Commit fail at its last step.
    std::filesystem::create_directory(Target());
    {
        AtomicFile file(Target());
        try {
            file.Commit("new");
            FAIL() << "replaced a directory";
        } catch (const Engine::IoError& failure) {
            EXPECT_EQ(std::string(failure.what()).rfind("could not replace " + Target() + ": ", 0), 0u)
                << failure.what();
        }
    }
    // Checked after the inner scope, because the temporary goes away when the AtomicFile is
    // destroyed.
    EXPECT_TRUE(std::filesystem::is_directory(Target()));
    EXPECT_EQ(DataEntries(), std::vector<std::string>{"data.json"});
}

TEST_F(AtomicFileTest, AReplacementAndARemovalAreReportedAsDurableWritesOnceDone)
{
    DurableWriteRecorder recorder;
    {
        AtomicFile file(Target());
        EXPECT_TRUE(recorder.Files().empty()) << "nothing is in place before the commit";
        file.Commit("new");
    }
    SaveFile::Remove(Target());
    // The same path appears twice: once for the commit and once for the removal.
    EXPECT_EQ(recorder.Files(), (std::vector<std::filesystem::path>{Target(), Target()}));

    recorder.Clear();
    std::filesystem::create_directory(Target());
    EXPECT_THROW(AtomicFile(Target()).Commit("new"), Engine::IoError);
    // Removing a directory counts as a failure even when it is empty.
    EXPECT_THROW(SaveFile::Remove(Target()), Engine::IoError);
    EXPECT_TRUE(recorder.Files().empty()) << "a failed write is no durable write";
}

TEST_F(AtomicFileTest, ATemporaryLeftByAKilledSaveIsSkipped)
{
    // Names a killed process with this process's id could have left: the next free name is taken.
    const std::string probe = AtomicFile(Target()).TemporaryPath();
    // The stem keeps everything up to the last dash, and the number after it is the counter. If
    // the probe ended in 7, the loop would occupy 8 to 12 and the new file would have to take 13.
    const std::string stem = probe.substr(0, probe.rfind('-') + 1);
    const int next = std::stoi(probe.substr(stem.size())) + 1;
    for (int n = next; n < next + 5; ++n) {
        WriteBytes(stem + std::to_string(n), "half");
    }
    AtomicFile file(Target());
    EXPECT_EQ(file.TemporaryPath(), stem + std::to_string(next + 5));
    file.Commit("whole");
    EXPECT_EQ(ReadBytes(Target()), "whole");
    // Skipped leftovers are neither reused nor deleted.
    EXPECT_EQ(ReadBytes(stem + std::to_string(next)), "half");
}

// A child saves two records in turn and is killed with SIGKILL after a different delay each time:
// whatever the moment, the file then holds one whole record or the other.
class SaverKillTest : public SaveDirectoryTest, public ::testing::WithParamInterface<const char*> {};

// Each round starts a child, waits until it reports ready, kills it and loads the file here. The
// directory is kept between rounds, so a child also starts over whatever its predecessor left.
TEST_P(SaverKillTest, AKillAtAnyMomentLeavesTheOldOrTheNewRecord)
{
    const std::string kind = GetParam();
    const int kills = 60;
    int leftTemporaries = 0;
    int firstSeen = 0;
    for (int attempt = 0; attempt < kills; ++attempt) {
        SCOPED_TRACE("kill " + std::to_string(attempt));
        ChildProcess child({SPLITRAIL_TEST_HELPER, "saver-loop", data.Path().string(), kind});
        ASSERT_EQ(child.ReadLine(std::chrono::seconds(30)), std::optional<std::string>("ready"));
        // The delay steps through 0 to just under 6 milliseconds: attempt 1 waits 337
        // microseconds, attempt 17 waits 5729, and attempt 18 wraps round to 66.
        std::this_thread::sleep_for(std::chrono::microseconds((attempt * 337) % 6000));
        child.Kill(SIGKILL);
        const auto status = child.Wait(std::chrono::seconds(30));
        ASSERT_TRUE(status.has_value());
        // A child that exited by itself would not have been interrupted, and the round would prove
        // nothing.
        ASSERT_TRUE(WIFSIGNALED(*status)) << "the child ended on its own: " << *status;

        std::shared_ptr<Tally> loaded;
        if (kind == "json") {
            loaded = JsonSaver<Tally>().Load();
        } else {
            loaded = BinarySaver<Tally>().Load();
        }
        // Init runs when a load finds no file, so zero calls show that the record came from disk.
        ASSERT_EQ(loaded->initCalls, 0);
        // The two records differ in both count and label length, so a mixture of them would fail
        // one of these checks.
        if (loaded->count == 1) {
            ++firstSeen;
            ASSERT_EQ(loaded->label, std::string(300, 'a'));
        } else {
            ASSERT_EQ(loaded->count, 2);
            ASSERT_EQ(loaded->label, "b");
        }
        ASSERT_TRUE(log.Lines().empty());
        for (const auto& name : DataEntries()) {
            // SIGKILL leaves no chance to clean up, so a leftover temporary is allowed. It is
            // counted and removed here so that later rounds do not count it again.
            if (name.find(".tmp-") != std::string::npos) {
                ++leftTemporaries;
                std::filesystem::remove(data / name);
            }
        }
    }
    // How often a kill lands inside a write depends on timing, so the numbers are recorded and not
    // asserted.
    RecordProperty("killsMidWrite", leftTemporaries);
    RecordProperty("firstRecordSeen", firstSeen);
}

INSTANTIATE_TEST_SUITE_P(Savers, SaverKillTest, ::testing::Values("json", "binary"));
