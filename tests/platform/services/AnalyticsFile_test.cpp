#include "platform/services/AnalyticsFile.hpp"

#include "platform/core/Log.hpp"
#include "support/FaultyFileOps.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Engine;

namespace {

// Gives the raw bytes, and an empty text if the file cannot be opened.
std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content, so one path can serve case after case.
void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The exact bytes expected on disk: a change in the order of the keys, or in how a score of 0 is
// written (0.0), fails the tests.
const std::string Started1 = R"({"event":"GameStarted","level":"1"})";
const std::string Won1 =
    R"({"event":"GameFinished","levelComplete":true,"score":0.0,"level":"1","properties":{}})";

class AnalyticsFileTest : public ::testing::Test {
protected:
    // Must stay above path, which is built from it: members are initialised in the order of their
    // declaration.
    TempDir directory;
    std::filesystem::path path = directory / AnalyticsFile::FileName;
    LogCapture log;
};

} // namespace

TEST_F(AnalyticsFileTest, AppendsOneLinePerReportAndReadsThemBack)
{
    {
        // The block ends this writer, so the next one finds an existing file and has to append to
        // it.
        AnalyticsFile file(path);
        file.Send(AnalyticsReport::Started("1"));
        file.Send(AnalyticsReport::Finished(true, 0, "1"));
    }
    EXPECT_EQ(Read(path), Started1 + "\n" + Won1 + "\n");
    AnalyticsFile again(path);
    again.Send(AnalyticsReport::Started("2"));
    // Read while the second writer is still open: a report can be read back as soon as Send
    // returns.
    EXPECT_EQ(
        AnalyticsFile::ReadAll(path),
        (std::vector<AnalyticsReport>{AnalyticsReport::Started("1"), AnalyticsReport::Finished(true, 0, "1"),
                                      AnalyticsReport::Started("2")}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnalyticsFileTest, ATornLastLineIsCutOffWithAWarningAndLaterLinesStayWhole)
{
    const std::string torn = R"({"event":"GameFinished","levelComp)";
    Write(path, Started1 + "\n" + Won1 + "\n" + torn);
    // Opening alone makes the repair, before any report is sent.
    AnalyticsFile file(path);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Analytics: skipped a torn last line (" + std::to_string(torn.size()) +
                                       " bytes) in " + path.string()});
    EXPECT_EQ(Read(path), Started1 + "\n" + Won1 + "\n");
    file.Send(AnalyticsReport::Started("2"));
    log.Clear();
    // Two old reports and the new one. Had the torn tail stayed, the new report would have been
    // glued to it and lost with it.
    EXPECT_EQ(AnalyticsFile::ReadAll(path).size(), 3u);
    EXPECT_TRUE(log.Lines().empty()) << "every line is a report";
}

TEST_F(AnalyticsFileTest, RepairsEveryShapeOfLastLine)
{
    struct Case {
        const char* name;
        std::string before;
        std::string after;
        bool warns;
    };
    // What matters is the text after the last newline. If it is a whole report it gets its
    // newline; otherwise it is cut off with a warning. The text 17 parses as JSON and is cut all
    // the same, and a tail of 70000 bytes must be cut right back to its start.
    const Case cases[] = {
        {"empty file", "", "", false},
        {"whole lines", Started1 + "\n", Started1 + "\n", false},
        {"a whole report lacking only its newline keeps it", Started1 + "\n" + Won1,
         Started1 + "\n" + Won1 + "\n", false},
        {"one torn line and nothing else", R"({"event":"Ga)", "", true},
        {"a torn newline-free tail of debris", Started1 + "\n" + std::string(70000, 'x'), Started1 + "\n",
         true},
        {"a torn line that is valid JSON but no report", Started1 + "\n" + "17", Started1 + "\n", true},
    };
    for (const Case& c : cases) {
        Write(path, c.before);
        log.Clear();
        {
            AnalyticsFile file(path);
        }
        EXPECT_EQ(Read(path), c.after) << c.name;
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), c.warns ? 1u : 0u) << c.name;
    }
}

TEST_F(AnalyticsFileTest, ReadingSkipsLinesThatHoldNoReport)
{
    Write(path, Started1 + "\n" + "not json\n" + "\n" + Won1 + "\n");
    const auto reports = AnalyticsFile::ReadAll(path);
    EXPECT_EQ(reports.size(), 2u);
    // Lines are counted from 1. The empty third line is passed over without a warning.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Analytics: skipped line 2 of " + path.string() + ": not a report"});
    EXPECT_TRUE(AnalyticsFile::ReadAll(directory / "absent.jsonl").empty());
}

TEST_F(AnalyticsFileTest, AFileThatCannotBeOpenedIsReportedNotThrown)
{
    const auto unreachable = directory / "missing" / AnalyticsFile::FileName;
    AnalyticsFile file(unreachable);
    for (int report = 0; report < 5; ++report) {
        EXPECT_NO_THROW(file.Send(AnalyticsReport::Started("1")));
    }
    const std::string expected =
        "Analytics: couldn't open " + unreachable.string() + ": No such file or directory";
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{expected}))
        << "one cause, one line, however many reports it costs";
    // Once the directory exists the next report gets through.
    std::filesystem::create_directory(directory / "missing");
    file.Send(AnalyticsReport::Started("1"));
    EXPECT_EQ(Read(unreachable), Started1 + "\n");
}

TEST_F(AnalyticsFileTest, AWriteThatFailsHalfWayIsCutBack)
{
    // Without a cut back (it fails too), the next report first reopens the file, whose repair cuts.
    for (const bool cutBackFails : {false, true}) {
        SCOPED_TRACE(cutBackFails ? "the cut back fails" : "the cut back works");
        std::filesystem::remove(path);
        log.Clear();
        AnalyticsFile file(path);
        file.Send(AnalyticsReport::Started("1"));
        // A file size limit just past the first line makes the next write stop after 10 bytes.
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails with EFBIG instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered, because a process without privileges could not raise a
        // lowered hard limit again.
        rlimit tight = saved;
        // 35 bytes of report, its newline and 10 more: 46.
        tight.rlim_cur = Started1.size() + 1 + 10;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        {
            // The write that stops, the write that fails, then the cut back.
            FaultyFileOps faults(cutBackFails ? 3 : 0, EIO);
            file.Send(AnalyticsReport::Finished(true, 0, "1"));
            EXPECT_EQ(faults.FailedCall(), cutBackFails ? "ftruncate" : "");
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit and signal handler belong to the whole process, so both are put back before the
        // next Send, which needs room to write.
        std::signal(SIGXFSZ, oldHandler);

        // The line gives the cause of the failed write, even when the cut back then fails with
        // EIO.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Analytics: couldn't write " +
                                                                       path.string() + ": File too large"});
        // 36 bytes after a cut back that works, 46 when the 10 stray bytes stay.
        EXPECT_EQ(Read(path).size(), Started1.size() + 1 + (cutBackFails ? 10 : 0));
        file.Send(AnalyticsReport::Started("2"));
        // The warning comes from the repair on reopening, which has something to cut only if the
        // cut back failed.
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), cutBackFails ? 1u : 0u);
        EXPECT_EQ(AnalyticsFile::ReadAll(path).size(), 2u);
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), cutBackFails ? 1u : 0u) << "every line is a report";
    }
}

TEST_F(AnalyticsFileTest, ALinkOrASpecialFileInPlaceOfTheFileIsNeitherFollowedNorCut)
{
    // The link's target has a torn last line: "repairing" it through the link would cut another file.
    const auto elsewhere = directory / "elsewhere.jsonl";
    const std::string content = Started1 + "\n" + R"({"event":"Ga)";
    Write(elsewhere, content);
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& path, const std::filesystem::path& elsewhere);
        std::string reason;
    };
    const Case cases[] = {
        {"a link to another file",
         [](const std::filesystem::path& p, const std::filesystem::path& e) {
             std::filesystem::create_symlink(e, p);
         },
         "it is a symbolic link, which is not followed"},
        {"a FIFO",
         [](const std::filesystem::path& p, const std::filesystem::path&) {
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path, elsewhere);
        log.Clear();
        {
            AnalyticsFile file(path);
            file.Send(AnalyticsReport::Started("2"));
        }
        const std::string expected = "Analytics: couldn't open " + path.string() + ": " + c.reason;
        EXPECT_EQ(log.Texts(), (std::vector<std::string>{expected}));
        EXPECT_EQ(Read(elsewhere), content);
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        std::filesystem::remove(path);
    }
}

// Every system call of an append, and of opening a file whose last report lacks its newline, failing in
// turn with a full disk and with an I/O error: one error line names the file and the cause, the reports
// already there survive, and the file stays one whole report per line.
TEST_F(AnalyticsFileTest, AFailureAtAnyCallKeepsTheReportsAndSaysWhy)
{
    struct Case {
        const char* name;
        std::string before;
        // Decides whether the constructor runs with the fault in force or before it is set up.
        bool sendWhileOpening;
    };
    const Case cases[] = {
        {"an append", Started1 + "\n" + Won1 + "\n", false},
        {"opening and repairing", Started1 + "\n" + Won1, true},
    };
    for (const Case& c : cases) {
        for (const int error : {ENOSPC, EIO}) {
            // Has no upper bound, since the number of calls is not fixed here. The loop ends with
            // the first round in which no call failed, so calls added to the code later are
            // covered too.
            for (int failAt = 1;; ++failAt) {
                SCOPED_TRACE(std::string(c.name) + ", call " + std::to_string(failAt) + " fails with " +
                             std::strerror(error));
                Write(path, c.before);
                log.Clear();
                std::string failedCall;
                {
                    // An optional, so that the file can be opened either before or after the
                    // faults are set up and still be used for the Send below.
                    std::optional<AnalyticsFile> file;
                    if (!c.sendWhileOpening) {
                        file.emplace(path);
                    }
                    FaultyFileOps faults(failAt, error);
                    if (c.sendWhileOpening) {
                        file.emplace(path);
                    }
                    file->Send(AnalyticsReport::Started("2"));
                    // Taken here because faults ends with the block.
                    failedCall = faults.FailedCall();
                }
                // Runs before the log is judged, so a line that ReadAll had to skip would count as
                // an extra entry.
                const auto reports = AnalyticsFile::ReadAll(path);
                if (failedCall.empty()) {
                    EXPECT_TRUE(log.Lines().empty());
                    EXPECT_EQ(reports.size(), 3u);
                    break;
                }
                SCOPED_TRACE("the failed call: " + failedCall);
                const auto errors = log.Texts(LogLevel::Error);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(log.Lines().size(), 1u) << "and nothing else: every line is a report";
                // rfind from position 0 can match only at the very start, so this tests the
                // beginning of the line.
                EXPECT_EQ(errors[0].rfind("Analytics: couldn't ", 0), 0u) << errors[0];
                EXPECT_NE(errors[0].find(path.string() + ": " + std::strerror(error)), std::string::npos)
                    << errors[0];
                // The two old reports must survive; the new one may be lost to the failure or may
                // have got through.
                ASSERT_GE(reports.size(), 2u);
                EXPECT_EQ(reports[0], AnalyticsReport::Started("1"));
                EXPECT_EQ(reports[1], AnalyticsReport::Finished(true, 0, "1"));
                const std::string content = Read(path);
                // Holds for the second case too, whose file started without its last newline.
                EXPECT_EQ(content.back(), '\n');
            }
        }
    }
}
