#include "kelvane/persistence/BinarySaver.hpp"
#include "kelvane/persistence/JsonSaver.hpp"
#include "support/ChildProcess.hpp"
#include "tests/kelvane/persistence/SaveDirectory.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace Kelvane;
using PersistenceTest::Tally;

// A child saves two records in turn and is killed with SIGKILL after a different delay each time:
// whatever the moment, the file then holds one whole record or the other, and the temporary file a
// killed child may leave is gone once the next child has saved.
class SaverKillTest : public SaveDirectoryTest, public ::testing::WithParamInterface<const char*> {};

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
        std::this_thread::sleep_for(std::chrono::microseconds((attempt * 337) % 6000));
        child.Kill(SIGKILL);
        const auto status = child.Wait(std::chrono::seconds(30));
        ASSERT_TRUE(status.has_value());
        ASSERT_TRUE(WIFSIGNALED(*status)) << "the child ended on its own: " << *status;

        std::shared_ptr<Tally> loaded;
        if (kind == "json") {
            loaded = JsonSaver<Tally>().Load();
        } else {
            loaded = BinarySaver<Tally>().Load();
        }
        ASSERT_EQ(loaded->initCalls, 0);
        if (loaded->count == 1) {
            ++firstSeen;
            ASSERT_EQ(loaded->label, std::string(300, 'a'));
        } else {
            ASSERT_EQ(loaded->count, 2);
            ASSERT_EQ(loaded->label, "b");
        }
        ASSERT_TRUE(log.Lines().empty());
        int temporaries = 0;
        for (const auto& name : DataEntries()) {
            temporaries += name.find(".tmp-") != std::string::npos ? 1 : 0;
        }
        ASSERT_LE(temporaries, 1) << "temporaries of earlier kills are still there";
        leftTemporaries += temporaries;
    }
    RecordProperty("killsMidWrite", leftTemporaries);
    RecordProperty("firstRecordSeen", firstSeen);
}

INSTANTIATE_TEST_SUITE_P(Savers, SaverKillTest, ::testing::Values("json", "binary"));
