// The contract both savers share, run against each of them.
#include "kelvane/persistence/BinarySaver.hpp"
#include "kelvane/persistence/JsonSaver.hpp"
#include "support/FaultyFileOps.hpp"
#include "tests/kelvane/persistence/SaveDirectory.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

using namespace Kelvane;
using PersistenceTest::Progress;
using PersistenceTest::Tally;

namespace {

// Declared without a general definition, so a saver added to the type list below also needs its
// own specialisation before the tests build.
template <class Saver> const char* FileName();
template <> const char* FileName<JsonSaver<Progress>>()
{
    return "data.json";
}
template <> const char* FileName<BinarySaver<Progress>>()
{
    return "data.bin";
}

// The base class of a typed test depends on the saver type, so the tests must reach inherited
// members through this->.
template <class Saver> class SaverContract : public SaveDirectoryTest {
protected:
    std::string SaveFilePath() const { return DataFile(FileName<Saver>()); }
};

using Savers = ::testing::Types<JsonSaver<Progress>, BinarySaver<Progress>>;
// Runs the tests below once for each listed type, which they see as TypeParam.
TYPED_TEST_SUITE(SaverContract, Savers);

// A record with values that are easy to damage in storage. A field left at its default here would
// let a round trip pass even if the saver dropped it, so a new field of Progress needs a
// distinctive value here and a line in ExpectSameFields.
Progress Sample()
{
    Progress sample;
    sample.coins = 42;
    sample.name = "Zoë";
    sample.tutorialDone = true;
    // 0.1 has no exact binary form, so a text format must write enough digits to get the same
    // float back.
    sample.volume = 0.1f;
    sample.playTime = 1234.5678;
    sample.level = 255;
    // Too large in magnitude for 32 bits, so a detour through a 32-bit integer would show.
    sample.score = -9'000'000'000;
    // Above the signed 64-bit maximum of about 9.22e18, so it survives only if it is handled as
    // unsigned.
    sample.seed = 18'000'000'000'000'000'000u;
    sample.difficulty = PersistenceTest::Difficulty::Hard;
    sample.aim = {0.25f, -1.5f};
    sample.checkpoint = {1.0f, 2.5f, -3.0f};
    sample.tint = {0.5f, 0.25f, 1.0f, 0.75f};
    // The empty string in the middle, like the empty inner list in grid, must come back as an
    // element and not be skipped.
    sample.unlocked = {"red", "", "blue"};
    sample.stars = {true, false, true};
    sample.grid = {{1, 2}, {}, {3}};
    sample.stats.best = 7;
    sample.stats.laps = {{1, 12.5f}, {2, 11.25f}};
    return sample;
}

// Compares floating-point fields exactly, since a round trip may not change them. initCalls is
// left out because it tells how a record came about: 1 after a first load, 0 when read back from
// the file.
void ExpectSameFields(const Progress& actual, const Progress& expected)
{
    EXPECT_EQ(actual.coins, expected.coins);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.tutorialDone, expected.tutorialDone);
    EXPECT_EQ(actual.volume, expected.volume);
    EXPECT_EQ(actual.playTime, expected.playTime);
    EXPECT_EQ(actual.level, expected.level);
    EXPECT_EQ(actual.score, expected.score);
    EXPECT_EQ(actual.seed, expected.seed);
    EXPECT_EQ(actual.difficulty, expected.difficulty);
    EXPECT_EQ(actual.aim, expected.aim);
    EXPECT_EQ(actual.checkpoint, expected.checkpoint);
    EXPECT_EQ(actual.tint, expected.tint);
    EXPECT_EQ(actual.unlocked, expected.unlocked);
    EXPECT_EQ(actual.stars, expected.stars);
    EXPECT_EQ(actual.grid, expected.grid);
    EXPECT_EQ(actual.stats, expected.stats);
}

} // namespace

TYPED_TEST(SaverContract, FirstLoadInitialisesOnceAndWritesTheNewRecord)
{
    TypeParam saver;
    // With no file present, Load creates a record, initialises it and saves it before returning,
    // which is why the file must exist just below.
    auto first = saver.Load();
    EXPECT_EQ(first->initCalls, 1);
    EXPECT_EQ(first->coins, 100);
    ASSERT_TRUE(std::filesystem::exists(this->SaveFilePath()));

    auto second = saver.Load();
    // Compares the pointers: the saver builds a new object for each of these loads and doesn't
    // hand out the earlier one again.
    EXPECT_NE(second, first);
    // Zero shows two things: a record read from a file isn't initialised again, and the counter of
    // 1 in the first record wasn't restored from the file.
    EXPECT_EQ(second->initCalls, 0);
    ExpectSameFields(*second, *first);
    EXPECT_TRUE(this->log.Lines().empty());
}

TYPED_TEST(SaverContract, SaveThenLoadGivesBackEveryFieldKind)
{
    TypeParam saver;
    const Progress sample = Sample();
    // Saves a copy, so the comparison below uses a sample the saver never had in its hands.
    saver.Save(std::make_shared<Progress>(sample));
    auto loaded = saver.Load();
    ExpectSameFields(*loaded, sample);
    EXPECT_EQ(loaded->initCalls, 0);
}

TYPED_TEST(SaverContract, SaveReplacesTheRecordAndLeavesNoTemporaryFile)
{
    TypeParam saver;
    Progress record = Sample();
    saver.Save(std::make_shared<Progress>(record));
    record.coins = 43;
    // Shrinks the list from three entries to one, so leftovers of the first record would show up
    // in the loaded one.
    record.unlocked = {"green"};
    saver.Save(std::make_shared<Progress>(record));
    ExpectSameFields(*saver.Load(), record);
    // Comparing the whole directory listing catches a stray file under any name.
    EXPECT_EQ(this->DataEntries(), std::vector<std::string>{FileName<TypeParam>()});
}

TYPED_TEST(SaverContract, DeleteThenLoadRecreatesAFreshInitialisedRecord)
{
    TypeParam saver;
    saver.Save(std::make_shared<Progress>(Sample()));
    saver.Delete();
    EXPECT_FALSE(std::filesystem::exists(this->SaveFilePath()));
    auto fresh = saver.Load();
    EXPECT_EQ(fresh->initCalls, 1);
    // The initial name, not the saved "Zoë", so nothing of the deleted record has come back.
    EXPECT_EQ(fresh->name, "new player");
    EXPECT_TRUE(std::filesystem::exists(this->SaveFilePath()));
}

TYPED_TEST(SaverContract, DeleteWithoutAFileDoesNothingAndLogsNothing)
{
    TypeParam saver;
    EXPECT_NO_THROW(saver.Delete());
    EXPECT_TRUE(this->DataEntries().empty());
    EXPECT_TRUE(this->log.Lines().empty());
}

TYPED_TEST(SaverContract, DeleteRefusesToRemoveADirectory)
{
    TypeParam saver;
    std::filesystem::create_directory(this->SaveFilePath());
    // The error reaches the caller without a log line, unlike failed saves and loads, which log an
    // error before passing it on.
    EXPECT_THROW(saver.Delete(), Engine::IoError);
    EXPECT_TRUE(std::filesystem::is_directory(this->SaveFilePath()));
    EXPECT_TRUE(this->log.Lines().empty());
}

TYPED_TEST(SaverContract, SavingNullFailsWithoutLoggingOrTouchingTheFile)
{
    TypeParam saver;
    saver.Save(std::make_shared<Progress>(Sample()));
    const std::string before = this->ReadBytes(this->SaveFilePath());
    try {
        // The null check must come before the file is opened and outside the path that logs
        // failures; the two checks at the end depend on that.
        saver.Save(nullptr);
        FAIL() << "saving null succeeded";
    } catch (const Engine::NullReferenceError& failure) {
        EXPECT_STREQ(failure.what(), "Data cannot be null");
    }
    EXPECT_EQ(this->ReadBytes(this->SaveFilePath()), before);
    EXPECT_TRUE(this->log.Lines().empty());
}

TYPED_TEST(SaverContract, PathsAreFixedAtConstructionAndChosenPerCall)
{
    TypeParam saver;
    const std::string name = FileName<TypeParam>();
    EXPECT_EQ(saver.EditorSavePath(), "Assets/" + name);
    EXPECT_EQ(saver.BuildSavePath(), this->DataFile(name.c_str()));
    EXPECT_EQ(saver.GetPath(), saver.BuildSavePath());

    // The same saver object is kept across the switch, so GetPath has to ask for the current mode
    // on each call and can't store its answer.
    this->EnterEditor();
    EXPECT_EQ(saver.GetPath(), "Assets/" + name);
    saver.Save(std::make_shared<Progress>(Sample()));
    // The editor path is relative, and it resolves inside the project folder.
    EXPECT_TRUE(std::filesystem::exists(this->project / "Assets" / name));
    EXPECT_FALSE(std::filesystem::exists(this->SaveFilePath()));

    Engine::Application::SetEditor(false);
    EXPECT_EQ(saver.GetPath(), saver.BuildSavePath());
    // The earlier save went to the editor's file, so the build path is still empty and Load starts
    // a new record. Reading the editor's file by mistake would give 0.
    EXPECT_EQ(saver.Load()->initCalls, 1);
}

TYPED_TEST(SaverContract, BuildPathIsReadOnceWhenTheSaverIsBuilt)
{
    // Must be built before the data path changes below: the saver keeps the build path it read
    // here.
    TypeParam saver;
    TempDir elsewhere;
    Engine::Application::SetPersistentDataPath(elsewhere.Path());
    saver.Save(std::make_shared<Progress>(Sample()));
    EXPECT_TRUE(std::filesystem::exists(this->SaveFilePath()));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

TYPED_TEST(SaverContract, AFileThatCannotBeWrittenIsLoggedAndPassedOn)
{
    // Inside the editor without an "Assets" folder: the file cannot even be created.
    this->EnterEditor(false);
    TypeParam saver;
    const std::string message = std::string("could not create a temporary file beside Assets/") +
                                FileName<TypeParam>() + ": No such file or directory";
    // The plus signs turn the lambdas into plain function pointers, giving the list a single
    // element type. Load fails with the save message too, because it finds no file, makes a new
    // record and then can't write it.
    for (auto act :
         {+[](TypeParam& s) { s.Save(std::make_shared<Progress>()); }, +[](TypeParam& s) { s.Load(); }}) {
        this->log.Clear();
        try {
            act(saver);
            ADD_FAILURE() << "saved without an Assets folder";
        } catch (const Engine::IoError& failure) {
            EXPECT_EQ(failure.what(), message);
        }
        EXPECT_EQ(this->log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{"File save failed due to: " + message});
    }
}

TYPED_TEST(SaverContract, AFileThatCannotBeReadIsLoggedWithItsPath)
{
    // Something exists at the path, so Load may not treat it as a missing file and start a new
    // record; it has to fail with the system's reason.
    std::filesystem::create_directory(this->SaveFilePath());
    TypeParam saver;
    const std::string message = "could not open " + this->SaveFilePath() + ": Is a directory";
    try {
        saver.Load();
        FAIL() << "read a directory";
    } catch (const Engine::IoError& failure) {
        EXPECT_EQ(failure.what(), message);
    }
    EXPECT_EQ(
        this->log.Texts(Engine::LogLevel::Error),
        std::vector<std::string>{"Couldn't read data from " + this->SaveFilePath() + " due to: " + message});
}

TYPED_TEST(SaverContract, ASaveFileThatIsNoRegularFileIsRefusedWithoutBlocking)
{
    const std::string path = this->SaveFilePath();
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    // The makers return void because ASSERT_EQ needs that. The link shows that the check applies
    // to what the path leads to and not to the link itself.
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path);
        this->log.Clear();
        TypeParam saver;
        // Keeps IoError apart from other exceptions by a prefix, so an error of the wrong type
        // fails the message comparison even if its text is right.
        const std::string failure = this->WithoutBlockingOn(path, [&saver]() -> std::string {
            try {
                saver.Load();
            } catch (const Engine::IoError& error) {
                return error.what();
            } catch (const std::exception& error) {
                return std::string("another failure: ") + error.what();
            }
            return "loaded";
        });
        const std::string message = "could not open " + path + ": not a regular file";
        EXPECT_EQ(failure, message);
        EXPECT_EQ(this->log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{"Couldn't read data from " + path + " due to: " + message});
        // is_regular_file follows links, so it stays false for the device link as well, unless the
        // saver has put a file of its own in its place.
        EXPECT_FALSE(std::filesystem::is_regular_file(path)) << "the special file was replaced";
        // Frees the path for the next case. For a link this removes the link, not the device
        // behind it.
        std::filesystem::remove(path);
    }
}

TYPED_TEST(SaverContract, ASaveFileLargerThanTheLimitIsRefusedUnread)
{
    const std::string path = this->SaveFilePath();
    // Sparse: it takes no disk space, but a reader that trusted it would take it all into memory.
    this->WriteBytes(path, "");
    // One byte over is the smallest size that must be refused, so the test also fixes the limit
    // itself as still allowed by the message.
    std::filesystem::resize_file(path, MaxSaveFileSize + 1);
    TypeParam saver;
    const std::string message = "could not read " + path + ": it holds " +
                                std::to_string(MaxSaveFileSize + 1) + " bytes, more than the " +
                                std::to_string(MaxSaveFileSize) + " allowed";
    try {
        saver.Load();
        FAIL() << "loaded an oversized file";
    } catch (const Engine::IoError& failure) {
        EXPECT_EQ(failure.what(), message);
    }
    EXPECT_EQ(this->log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"Couldn't read data from " + path + " due to: " + message});
    // The refused file keeps its size, so the load hasn't replaced it with a new record.
    EXPECT_EQ(std::filesystem::file_size(path), MaxSaveFileSize + 1);
}

TYPED_TEST(SaverContract, ARecordLargerThanTheLimitIsNotSavedAndTheOldOneStays)
{
    TypeParam saver;
    saver.Save(std::make_shared<Progress>(Sample()));
    const std::string before = this->ReadBytes(this->SaveFilePath());
    auto huge = std::make_shared<Progress>(Sample());
    // The name alone fills the limit, so the other fields and the format's own bytes push the
    // record over it in both formats.
    huge->name.assign(MaxSaveFileSize, 'x');
    try {
        saver.Save(huge);
        FAIL() << "saved a record the next load would refuse";
    } catch (const Engine::IoError& failure) {
        // The size that follows depends on the format, so only the beginning is compared. rfind
        // with position 0 can match nowhere but at the start.
        const std::string prefix = "could not write " + this->SaveFilePath() + ": the record takes ";
        EXPECT_EQ(std::string(failure.what()).rfind(prefix, 0), 0u) << failure.what();
        EXPECT_EQ(this->log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{std::string("File save failed due to: ") + failure.what()});
    }
    EXPECT_EQ(this->ReadBytes(this->SaveFilePath()), before);
}

TYPED_TEST(SaverContract, ASaveWhoseRenameCannotBeConfirmedDurableIsReportedAsSaved)
{
    TypeParam saver;
    saver.Save(std::make_shared<Progress>(Sample()));
    Progress changed = Sample();
    changed.coins = 7;
    {
        // The directory flush is the last call a save makes.
        int calls = 0;
        {
            // With 0 as the call to fail, nothing fails and the object just counts. If a save made
            // 9 calls, calls would be 9, and the next save would fail at its ninth, the last one.
            FaultyFileOps count(0, 0);
            saver.Save(std::make_shared<Progress>(changed));
            calls = count.Calls();
        }
        // Created after the counter has gone out of scope, so the two don't overlap. The same
        // record is saved again, which keeps the number of calls equal to the count.
        FaultyFileOps faults(calls, EIO);
        this->log.Clear();
        // The rename is done by the time this flush fails, so the new record is in place and an
        // exception would wrongly tell the caller that it isn't.
        EXPECT_NO_THROW(saver.Save(std::make_shared<Progress>(changed)));
        // Confirms that the counted position really hit a flush. If a save gained a later call of
        // another kind, this line would show it.
        EXPECT_EQ(faults.FailedCall(), "fsync");
    }
    EXPECT_TRUE(this->log.Texts(Engine::LogLevel::Error).empty());
    const auto warnings = this->log.Texts(Engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(
                  "Could not confirm that the replacement of " + this->SaveFilePath() + " is durable", 0),
              0u)
        << warnings[0];
    ExpectSameFields(*saver.Load(), changed);
}

// Every system call a save makes, failing in turn with a full disk and with an I/O error: the save
// either fails with one error line, and the old record stays, or is in place (a directory that cannot
// be flushed after the rename) with one warning line. Either line names the file and the cause, no
// temporary file stays, and the next load reads what the outcome says is stored.
TYPED_TEST(SaverContract, ASaveThatFailsAtAnyCallKeepsTheOldRecordAndSaysWhy)
{
    Progress old = Sample();
    Progress changed = Sample();
    changed.coins = 7;
    changed.unlocked = {"a much longer list", "than the old record held", "so the file grows"};
    const std::string path = this->SaveFilePath();
    for (const int error : {ENOSPC, EIO}) {
        int failures = 0;
        // Has no upper bound: the loop ends when a save finishes before reaching call failAt. For
        // a save of N calls that happens at failAt = N + 1.
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE("call " + std::to_string(failAt) + " fails with " + std::strerror(error));
            TypeParam saver;
            // Stores the old record again in each round, because a round that failed after the
            // rename has left the changed one in the file.
            saver.Save(std::make_shared<Progress>(old));
            this->log.Clear();
            bool saved = true;
            std::string failedCall;
            {
                // The scope limits the faults to this one save. The directory listing and the load
                // further down must run on working calls.
                FaultyFileOps faults(failAt, error);
                try {
                    saver.Save(std::make_shared<Progress>(changed));
                } catch (const Engine::IoError&) {
                    saved = false;
                }
                // Read while the object still exists; an empty name means that the save never got
                // as far as call failAt.
                failedCall = faults.FailedCall();
            }
            if (failedCall.empty()) {
                EXPECT_TRUE(saved);
                EXPECT_TRUE(this->log.Lines().empty());
                // Leaves only the inner loop; the outer one goes on with the next error code.
                break;
            }
            SCOPED_TRACE("the failed call: " + failedCall);
            ++failures;
            // An assertion, because the next line takes element 0 and would read past the end of
            // an empty log.
            ASSERT_EQ(this->log.Lines().size(), 1u);
            const auto& line = this->log.Lines()[0];
            EXPECT_EQ(line.level, saved ? Engine::LogLevel::Warning : Engine::LogLevel::Error);
            EXPECT_NE(line.text.find(saved ? path : "File save failed due to: could not"), std::string::npos)
                << line.text;
            EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(std::strerror(error)), std::string::npos) << line.text;
            EXPECT_EQ(this->DataEntries(), std::vector<std::string>{FileName<TypeParam>()});
            this->log.Clear();
            // What the caller was told decides which record must be stored: an exception means the
            // old one, a normal return the changed one.
            ExpectSameFields(*saver.Load(), saved ? changed : old);
            EXPECT_TRUE(this->log.Lines().empty());
        }
        // Protects the loop from passing without testing anything: if no call were ever made to
        // fail, the first round would break out with failures still 0.
        EXPECT_GE(failures, 7) << "open, write, flush, close, rename and the directory's open and flush";
    }
}

// The same for a load: it fails with one error line naming the file and the cause, or reads the record;
// the file is never touched.
TYPED_TEST(SaverContract, ALoadThatFailsAtAnyCallLeavesTheFileAndSaysWhy)
{
    TypeParam saver;
    saver.Save(std::make_shared<Progress>(Sample()));
    const std::string path = this->SaveFilePath();
    const std::string before = this->ReadBytes(path);
    for (const int error : {ENOSPC, EIO}) {
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE("call " + std::to_string(failAt) + " fails with " + std::strerror(error));
            this->log.Clear();
            // Stays null when Load throws, which lets the checks after the block tell a failed
            // load from a finished one.
            std::shared_ptr<Progress> loaded;
            std::string failedCall;
            {
                FaultyFileOps faults(failAt, error);
                try {
                    loaded = saver.Load();
                } catch (const Engine::IoError&) {
                }
                failedCall = faults.FailedCall();
            }
            // The fault was never reached, so this load ran undisturbed and must have returned a
            // record.
            if (failedCall.empty()) {
                ASSERT_NE(loaded, nullptr);
                break;
            }
            ASSERT_EQ(loaded, nullptr) << "a load that read nothing returned a record";
            const auto errors = this->log.Texts(Engine::LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind("Couldn't read data from " + path + " due to: ", 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find(std::strerror(error)), std::string::npos) << errors[0];
            // Read after the faults have gone out of scope, so this check can't fail because of
            // them. A load that answered a read error by starting a new record would change these
            // bytes.
            EXPECT_EQ(this->ReadBytes(path), before);
        }
    }
    // After the failures with both error codes, the same saver still loads the record, so a failed
    // load leaves nothing behind in it.
    ExpectSameFields(*saver.Load(), Sample());
}
