/*
 * Tests file replacement that leaves either the old content or the new, together with the bounded
 * reads, removal and appending around it. Replace writes a temporary file beside the target,
 * flushes and closes it, renames it over the target and then flushes the directory. The fault
 * tests make one numbered system call fail and check the message, the content and the directory
 * listing. A failure before the rename must throw and keep the old file, while one after it may
 * only log a warning.
 */
#include "platform/storage/DurableFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "support/FaultyFileOps.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;

namespace {

// The target path is only a name at first: each test creates the file, or a directory in its
// place, when it needs one.
class DurableFileTest : public ::testing::Test {
protected:
    static std::string ReadBytes(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string here, so this helper alone cannot
        // tell a missing file from an empty one.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
    {
        // The stream is a temporary, so the bytes are written out and the file is closed when this
        // statement ends.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    /// The names in the directory, so a test can see that no temporary file stayed behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no set order, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must be declared before the target, whose initializer uses it.
    TempDir dir{"splitrail-durable"};
    std::filesystem::path target = dir / "data.json";
};

} // namespace

TEST_F(DurableFileTest, ReplaceSwapsTheWholeContentAndLeavesNoTemporary)
{
    DurableFile::Replace(target, "first, and longer than what follows");
    EXPECT_EQ(ReadBytes(target), "first, and longer than what follows");
    DurableFile::Replace(target, "new");
    EXPECT_EQ(ReadBytes(target), "new");
    // Empty content is still content: the file stays, with no bytes in it.
    DurableFile::Replace(target, "");
    EXPECT_EQ(ReadBytes(target), "");
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.json"});
}

TEST_F(DurableFileTest, StaleTemporariesOfTheFileAreRemovedAtTheNextReplacement)
{
    // A process that has ended: what it left behind can no longer be written.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    // The child leaves through _exit so that it runs none of the test program's exit handlers and
    // flushes none of its inherited buffers.
    if (ended == 0) {
        ::_exit(0);
    }
    // Until it is waited for, an ended child still occupies its process id and can look alive.
    // Waiting makes the id truly dead.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string own = std::to_string(::getpid());
    // The parent process serves as a different process that is still running.
    const std::string living = std::to_string(::getppid());
    const std::vector<std::string> stale = {
        "data.json.tmp-" + dead + "-3",
        // A name of this process that no replacement of it is writing: left by an earlier holder of the id.
        "data.json.tmp-" + own + "-999999",
    };
    // A name is swept only if it is the target's file name, then .tmp-, a process id, a dash and a
    // number, with nothing after it. Beyond the first two entries, these names break that form
    // through an extra ending, a missing or non-numeric part, or a different start.
    const std::vector<std::string> kept = {
        "data.json.tmp-" + living + "-1", // its process may still be writing it
        "data.bin.tmp-" + dead + "-3",    // another file's
        "data.json.tmp-" + dead + "-3.bak",
        "data.json.tmp-" + dead,
        "data.json.tmp--3",
        "data.json.tmp-x-3",
        "data.json.tmp-" + dead + "-",
        "xdata.json.tmp-" + dead + "-3",
    };
    for (const auto& names : {stale, kept}) {
        for (const auto& name : names) {
            WriteBytes(dir / name, "half");
        }
    }
    DurableFile::Replace(target, "whole");
    std::vector<std::string> expected = kept;
    expected.push_back("data.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadBytes(target), "whole");
}

TEST_F(DurableFileTest, AFailedRenameKeepsWhatWasThereAndRemovesTheTemporary)
{
    // A file cannot be renamed over a directory, so the replacement fails at its rename, when the
    // temporary is already written and has to be cleaned up.
    std::filesystem::create_directory(target);
    try {
        DurableFile::Replace(target, "new");
        FAIL() << "replaced a directory";
    } catch (const IoError& failure) {
        // rfind with position 0 can match only at the start, so this tests for a prefix. The
        // system's reason follows and is left open.
        EXPECT_EQ(std::string(failure.what()).rfind("could not replace " + target.string() + ": ", 0), 0u)
            << failure.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(Entries(), std::vector<std::string>{"data.json"});
}

TEST_F(DurableFileTest, ReadingTellsAMissingFileFromAnEmptyOne)
{
    EXPECT_FALSE(DurableFile::Exists(target));
    // ReadIfPresent turns a missing file into an empty string, the same answer an empty file
    // gives. A caller who needs the difference has Exists, or Read, which throws.
    EXPECT_EQ(DurableFile::ReadIfPresent(target, 16), "");
    try {
        DurableFile::Read(target, 16);
        FAIL() << "read a missing file";
    } catch (const IoError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "could not open " + target.string() + ": No such file or directory");
    }
    WriteBytes(target, "");
    EXPECT_TRUE(DurableFile::Exists(target));
    EXPECT_EQ(DurableFile::Read(target, 16), "");
}

TEST_F(DurableFileTest, ReadingTakesAFileUpToTheLimitAndRefusesOneByteMore)
{
    WriteBytes(target, std::string(16, 'a'));
    EXPECT_EQ(DurableFile::Read(target, 16), std::string(16, 'a'));
    EXPECT_EQ(DurableFile::ReadIfPresent(target, 16), std::string(16, 'a'));
    WriteBytes(target, std::string(17, 'a'));
    // Both readers share one signature and must refuse with the same message, so one loop covers
    // them.
    for (auto read : {&DurableFile::Read, &DurableFile::ReadIfPresent}) {
        try {
            read(target, 16);
            ADD_FAILURE() << "read past the limit";
        } catch (const IoError& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "could not read " + target.string() + ": it holds 17 bytes, more than the 16 allowed");
        }
    }
}

namespace {

// A read whose file grows by `extra` bytes just before the first read, as another writer appending
// between the open and the read would make it.
struct GrowingRead {
    // The state is static because Read is a static function and has no object to keep it in. A
    // test sets both fields before it installs the hook.
    static inline std::string path;
    static inline int extra = 0;

    static ssize_t Read(int fd, void* data, std::size_t size)
    {
        if (extra > 0) {
            std::ofstream(path, std::ios::binary | std::ios::app)
                << std::string(static_cast<std::size_t>(extra), 'b');
            // Cleared so that the file grows once per case. Later reads pass straight through, and
            // the reader can reach the end.
            extra = 0;
        }
        return ::read(fd, data, size);
    }
};

} // namespace

TEST_F(DurableFileTest, AFileThatGrowsWhileItIsReadIsReadWholeOrRefusedPastTheLimit)
{
    // Starts from the system's calls and swaps only read, so opening and closing stay real.
    FileOps ops = FileOps::System();
    ops.read = &GrowingRead::Read;
    GrowingRead::path = target.string();
    struct Case {
        int extra;
        std::size_t limit;
        bool refused;
    };
    // The file starts with 16 bytes. Growing to 17 or 56 fits a limit of 64 and must return
    // everything, while 17 against 16 and 76 against 64 must be refused. In all four cases the
    // size at opening is within the limit, so a check made only then would miss the last two.
    for (const Case c : {Case{1, 64, false}, Case{40, 64, false}, Case{1, 16, true}, Case{60, 64, true}}) {
        SCOPED_TRACE(testing::Message() << c.extra << " more bytes, limit " << c.limit);
        WriteBytes(target, std::string(16, 'a'));
        GrowingRead::extra = c.extra;
        FileOps::Install(&ops);
        try {
            const std::string content = DurableFile::Read(target, c.limit);
            EXPECT_FALSE(c.refused);
            EXPECT_EQ(content, std::string(16, 'a') + std::string(static_cast<std::size_t>(c.extra), 'b'));
        } catch (const IoError& failure) {
            EXPECT_TRUE(c.refused) << failure.what();
            EXPECT_EQ(std::string(failure.what()), "could not read " + target.string() +
                                                       ": it grew past the " + std::to_string(c.limit) +
                                                       " bytes allowed while it was read");
        }
        // Reached after a full read and after a refusal alike. The installed table is a local
        // variable, so it must not stay in use once the test returns.
        FileOps::Install(nullptr);
    }
}

TEST_F(DurableFileTest, RemoveDeletesAFileButNeverADirectory)
{
    WriteBytes(target, "x");
    DurableFile::Remove(target);
    EXPECT_TRUE(Entries().empty());
    // The directory is empty, which std::filesystem::remove would delete. Remove must refuse it
    // all the same.
    std::filesystem::create_directory(target);
    EXPECT_THROW(DurableFile::Remove(target), IoError);
    EXPECT_TRUE(std::filesystem::is_directory(target));
}

TEST_F(DurableFileTest, OpenForAppendCreatesTheFileAndAppendsAfterWhatIsThere)
{
    const auto log = dir / "log.jsonl";
    {
        // The block closes the first descriptor, so the second open has to find the end of an
        // existing file by itself.
        FileDescriptor file = DurableFile::OpenForAppend(log);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.WriteAll("one\n"));
    }
    FileDescriptor file = DurableFile::OpenForAppend(log);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.WriteAll("two\n"));
    // The descriptor is still open here, so the bytes must have reached the system when WriteAll
    // returned.
    EXPECT_EQ(ReadBytes(log), "one\ntwo\n");
    try {
        DurableFile::OpenForAppend(dir / "missing" / "log.jsonl");
        FAIL() << "opened a file in a missing directory";
    } catch (const FileError& failure) {
        // Reason holds the system's explanation alone, without the path.
        EXPECT_EQ(failure.Reason(), "No such file or directory");
    }
}

TEST_F(DurableFileTest, AReplacementThatFailsBeforeItsRenameKeepsTheOldFileAndNamesTheStep)
{
    struct Case {
        // Counts system calls from 1 within one Replace. With no stale temporary to sweep, the
        // first call is the open.
        int failAt;
        const char* call;
        std::string message;
    };
    const std::string temporary = target.string() + ".tmp-";
    // When the open fails there is no temporary to name, so that message names the target. The
    // next three name the temporary up to its process id, which differs from run to run.
    const Case cases[] = {
        {1, "open", "could not create a temporary file beside " + target.string()},
        {2, "write", "could not write " + temporary},
        {3, "fsync", "could not flush " + temporary},
        {4, "close", "could not close " + temporary},
        {5, "rename", "could not replace " + target.string()},
    };
    // Written once for all ten rounds, so the old content has to survive every failure in turn.
    WriteBytes(target, "old");
    for (const Case& c : cases) {
        for (const int error : {ENOSPC, EIO}) {
            SCOPED_TRACE(std::string(c.call) + " fails with " + std::strerror(error));
            std::string message;
            {
                FaultyFileOps faults(c.failAt, error);
                try {
                    DurableFile::Replace(target, "new");
                } catch (const IoError& failure) {
                    message = failure.what();
                }
                // Confirms that the number hit the intended call. If Replace gained or lost a step
                // before it, the mismatch would show here.
                EXPECT_EQ(faults.FailedCall(), c.call);
            }
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
            EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
            EXPECT_EQ(ReadBytes(target), "old");
            EXPECT_EQ(Entries(), std::vector<std::string>{"data.json"});
        }
    }
}

TEST_F(DurableFileTest, ADoneStepWhoseDirectoryCannotBeFlushedSucceedsWithAWarning)
{
    // The rename, the unlink or the creation has happened; only its lasting through a power cut is in
    // doubt. Calls: Replace opens, writes, flushes, closes and renames the temporary, then opens and
    // flushes the directory; Remove unlinks, then does the same; a creating OpenForAppend tries, creates,
    // then the same.
    struct Case {
        const char* name;
        int failAt;
        // The lambdas capture nothing, so they convert to a plain function pointer and get the
        // path as an argument.
        void (*act)(const std::filesystem::path& file);
        const char* done;
        bool fileAfter;
    };
    // The numbers follow from the calls listed above: after Replace's five come the directory's
    // open as 6 and its flush as 7. Remove has its unlink as 1, so the flush is 3, and a creating
    // append has two opens first, so the flush is 4.
    const Case cases[] = {
        {"replace, the directory does not open", 6,
         [](const std::filesystem::path& f) { DurableFile::Replace(f, "new"); }, "replacement", true},
        {"replace, the directory does not flush", 7,
         [](const std::filesystem::path& f) { DurableFile::Replace(f, "new"); }, "replacement", true},
        {"remove", 3, [](const std::filesystem::path& f) { DurableFile::Remove(f); }, "removal", false},
        {"create for appending", 4,
         [](const std::filesystem::path& f) {
             // Every round begins by writing the target, so it must go first or nothing would be
             // created. This removal does not pass through the counted calls and leaves the
             // numbering alone.
             std::filesystem::remove(f);
             DurableFile::OpenForAppend(f);
         },
         "creation", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(target, "old");
        LogCapture log;
        {
            FaultyFileOps faults(c.failAt, EIO);
            EXPECT_NO_THROW(c.act(target));
            EXPECT_TRUE(faults.FailedCall() == "open" || faults.FailedCall() == "fsync")
                << faults.FailedCall();
        }
        // Asserted, not merely expected, because the lines below index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        const std::string& line = log.Lines()[0].text;
        const std::string prefix = std::string("Could not confirm that the ") + c.done + " of " +
                                   target.string() + " is durable: could not ";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NE(line.find(dir.Path().string() + ": Input/output error"), std::string::npos) << line;
        EXPECT_EQ(std::filesystem::exists(target), c.fileAfter);
        // Converting one side to a string compares the text; two plain char pointers would compare
        // addresses.
        if (c.done == std::string("replacement")) {
            EXPECT_EQ(ReadBytes(target), "new");
        }
        EXPECT_EQ(Entries(),
                  c.fileAfter ? std::vector<std::string>{"data.json"} : std::vector<std::string>{});
    }
}

// The unlinks the sweeps above do not reach: a removal whose unlink fails is refused, naming the file
// and the cause, and keeps the file; a stale temporary that cannot be removed costs the replacement
// nothing but one warning naming it.
TEST_F(DurableFileTest, AnUnlinkThatFailsKeepsTheFileOrOnlyWarnsAboutAStaleTemporary)
{
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::filesystem::path stale = dir / ("data.json.tmp-" + std::to_string(ended) + "-3");
    for (const int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        WriteBytes(target, "old");
        LogCapture log;
        std::string message;
        {
            // The unlink is Remove's first call. It is the step itself that fails here, so the
            // error is thrown and nothing is logged.
            FaultyFileOps faults(1, error);
            try {
                DurableFile::Remove(target);
            } catch (const IoError& failure) {
                message = failure.what();
            }
            EXPECT_EQ(faults.FailedCall(), "unlink");
        }
        EXPECT_EQ(message, "could not delete " + target.string() + ": " + std::strerror(error));
        EXPECT_EQ(ReadBytes(target), "old");
        EXPECT_TRUE(log.Lines().empty());

        WriteBytes(stale, "half");
        {
            // The same number hits a different call than in the earlier sweep: with a stale
            // temporary present, Replace starts by unlinking it. That failure must not stop the
            // open, write and rename that follow.
            FaultyFileOps faults(1, error);
            EXPECT_NO_THROW(DurableFile::Replace(target, "new"));
            EXPECT_EQ(faults.FailedCall(), "unlink");
        }
        EXPECT_EQ(ReadBytes(target), "new");
        // The failed removal above logged nothing, so this one line belongs to the replacement.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Lines()[0].text, "Could not remove the stale temporary file " + stale.string() + ": " +
                                           std::strerror(error));
        std::filesystem::remove(stale);
    }
}
