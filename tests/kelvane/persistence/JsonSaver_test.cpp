/*
 * Checks what is particular to the JSON saver: the exact text it writes, how it treats incomplete,
 * hand-edited or malformed text, and which values it refuses to write. Most tests put raw bytes at
 * the save path and then load them. Expected load failures go through one helper, which checks the
 * exception, the single log line and the unchanged file together, and returns the message for the
 * caller to compare. That helper compares the entire error log, so loops have to clear the log
 * before each case.
 */
#include "kelvane/persistence/JsonSaver.hpp"
#include "tests/kelvane/persistence/SaveDirectory.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kelvane;
using PersistenceTest::Progress;
using PersistenceTest::Settings;
using PersistenceTest::Tally;

namespace {

class JsonSaverTest : public SaveDirectoryTest {
protected:
    // The file name does not depend on the record type, so this path serves a saver of any of
    // them.
    std::string Path() const { return DataFile("data.json"); }

    // Loads, expecting a failure: its message, the error lines, and that the file stayed as it was.
    template <class T> std::string LoadFailure(JsonSaver<T>& saver)
    {
        // Taken before the load, so the caller has to have written the file already.
        const std::string before = ReadBytes(Path());
        try {
            // Only a FormatError counts as the expected failure; any other exception leaves the
            // helper and fails the test.
            saver.Load();
        } catch (const Engine::FormatError& failure) {
            EXPECT_EQ(ReadBytes(Path()), before);
            EXPECT_EQ(
                log.Texts(Engine::LogLevel::Error),
                std::vector<std::string>{std::string("Deserialization failed due to: ") + failure.what()});
            return failure.what();
        }
        ADD_FAILURE() << "load succeeded";
        return {};
    }
};

} // namespace

TEST_F(JsonSaverTest, FileIsOneCompactLineInDeclarationOrderWithoutByteOrderMark)
{
    JsonSaver<Tally> saver;
    Tally tally;
    tally.count = 3;
    tally.label = "naïve";
    saver.Save(std::make_shared<Tally>(tally));
    EXPECT_EQ(ReadBytes(Path()), "{\"count\":3,\"label\":\"na\xC3\xAFve\"}");
}

TEST_F(JsonSaverTest, FloatsAreWrittenWithTheirShortestDigits)
{
    JsonSaver<Progress> saver;
    Progress progress;
    progress.volume = 0.1f;
    // The second value is the largest finite float, so rounding it up while writing or reading
    // would turn it into infinity.
    progress.aim = {1e-3f, 3.4028235e38f};
    saver.Save(std::make_shared<Progress>(progress));
    const std::string text = ReadBytes(Path());
    // The comma belongs to the search: it rules out extra digits such as 0.10000000149011612,
    // which is what 0.1f gives when printed as a double.
    EXPECT_NE(text.find("\"volume\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"aim\":{\"x\":0.001,\"y\":3.4028235e+38}"), std::string::npos) << text;
    EXPECT_EQ(saver.Load()->aim, progress.aim);
}

TEST_F(JsonSaverTest, MembersMissingFromTheTextKeepTheRecordsDefaults)
{
    // Leaves members out at the top level, in the nested object and in a list element, and adds
    // one that the record does not have, which has to be ignored.
    WriteBytes(Path(), R"({"coins":7,"stats":{"laps":[{"number":4}]},"unknown":[1,2]})");
    JsonSaver<Progress> saver;
    auto loaded = saver.Load();
    EXPECT_EQ(loaded->coins, 7);
    // The constructed default, not the "new player" of a first load: an incomplete file does not
    // count as a missing one.
    EXPECT_EQ(loaded->name, "player");
    EXPECT_EQ(loaded->volume, 0.8f);
    EXPECT_EQ(loaded->stats.best, 0);
    ASSERT_EQ(loaded->stats.laps.size(), 1u);
    EXPECT_EQ(loaded->stats.laps[0].number, 4);
    EXPECT_EQ(loaded->initCalls, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(JsonSaverTest, HandWrittenTextWithByteOrderMarkAndSpacesLoads)
{
    WriteBytes(Path(), "\xEF\xBB\xBF{\n  \"count\": 9,\n  \"label\": \"x\"\n}\n");
    JsonSaver<Tally> saver;
    auto loaded = saver.Load();
    EXPECT_EQ(loaded->count, 9);
    EXPECT_EQ(loaded->label, "x");
}

TEST_F(JsonSaverTest, TextThatIsNotJsonFailsWithTheReadersMessage)
{
    WriteBytes(Path(), "{\"count\":");
    JsonSaver<Tally> saver;
    const std::string message = LoadFailure(saver);
    // Only the path and the error's identifier are compared, because the position and wording
    // after them come from the JSON library.
    EXPECT_EQ(message.rfind(Path() + ": [json.exception.parse_error.101]", 0), 0u) << message;
}

TEST_F(JsonSaverTest, ANulByteAnywhereInTheTextFailsTheLoad)
{
    // The reader takes a NUL for the end of the text: what follows it would pass unseen.
    struct Case {
        std::string before;
        std::string after;
    };
    const std::string record = R"({"count":5,"label":"a"})";
    // The reported offset equals the length of the text before the NUL: 23 for the first two
    // cases, 0 for the third and 21 for the last, where the NUL sits inside a string value.
    const Case cases[] = {
        {record, "garbage"},
        {record, ""},
        {"", record},
        {R"({"count":5,"label":"a)", R"("})"},
    };
    for (const Case& c : cases) {
        // Built from a count and a character, because a "\0" literal would be read as an empty C
        // string and add nothing.
        WriteBytes(Path(), c.before + std::string(1, '\0') + c.after);
        log.Clear();
        JsonSaver<Tally> saver;
        EXPECT_EQ(LoadFailure(saver),
                  Path() + ": a NUL byte at offset " + std::to_string(c.before.size()) + " is not JSON text");
    }
    // A NUL inside a saved text is written escaped, so a saved record always loads back.
    log.Clear();
    JsonSaver<Tally> saver;
    auto tally = std::make_shared<Tally>();
    // The explicit length keeps all three characters; without it the text would end after the a.
    tally->label = std::string("a\0b", 3);
    saver.Save(tally);
    EXPECT_EQ(saver.Load()->label, tally->label);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(JsonSaverTest, MisshapenFieldsFailNamingTheFileAndTheField)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // Nested problems are named by their path, with dots for members and zero-based indexes for
    // elements, so grid[1][1] is the second item of the second row. Range cases lie just outside
    // the field: 256 is one more than level can hold, and 1e39 fits a double but not a float,
    // which ends near 3.4e38. A null is an error, unlike a missing member, which keeps its
    // default.
    const Case cases[] = {
        {R"({"coins":"many"})", "field 'coins' must be a whole number, not a string"},
        {R"({"coins":2.5})", "field 'coins' must be a whole number, not a number with a fraction"},
        {R"({"level":256})", "field 'level' holds 256, out of range for the field"},
        {R"({"level":-1})", "field 'level' holds -1, out of range for the field"},
        {R"({"seed":-1})", "field 'seed' holds -1, out of range for the field"},
        {R"({"volume":1e39})", "field 'volume' holds 1e+39, out of range for the field"},
        {R"({"tutorialDone":1})", "field 'tutorialDone' must be true or false, not a whole number"},
        {R"({"name":null})", "field 'name' must be a string, not null"},
        {R"({"checkpoint":[1,2,3]})", "field 'checkpoint' must be an object, not an array"},
        {R"({"unlocked":["a",3]})", "field 'unlocked[1]' must be a string, not a whole number"},
        {R"({"grid":[[1],[2,"x"]]})", "field 'grid[1][1]' must be a whole number, not a string"},
        {R"({"stats":{"laps":[{"seconds":"slow"}]}})",
         "field 'stats.laps[0].seconds' must be a number, not a string"},
    };
    JsonSaver<Progress> saver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        WriteBytes(Path(), c.text);
        EXPECT_EQ(LoadFailure(saver), Path() + ": " + c.problem);
    }
}

TEST_F(JsonSaverTest, AFileThatIsNotAnObjectIsRefused)
{
    // Well-formed JSON, so the parser accepts it and the refusal has to come from the check on the
    // outermost value.
    WriteBytes(Path(), "[1,2]");
    JsonSaver<Tally> saver;
    EXPECT_EQ(LoadFailure(saver), Path() + " must hold one object, not an array");
}

TEST_F(JsonSaverTest, RecordTypesShareTheOneFile)
{
    JsonSaver<Settings> settingsSaver;
    Settings settings;
    settings.coins = 5;
    settings.sensitivity = 3.0f;
    settingsSaver.Save(std::make_shared<Settings>(settings));

    JsonSaver<Progress> progressSaver;
    auto progress = progressSaver.Load();
    // Both types have a member called coins, so the value carries over; members that only Progress
    // has keep their defaults.
    EXPECT_EQ(progress->coins, 5);
    EXPECT_EQ(progress->name, "player");
    EXPECT_EQ(progress->initCalls, 0);

    progressSaver.Save(progress);
    // Saving replaces the whole file with the members of Progress, so the 3.0 stored earlier is
    // gone and Settings falls back to its default.
    EXPECT_EQ(settingsSaver.Load()->sensitivity, 1.0f);
}

TEST_F(JsonSaverTest, WhatJsonCannotHoldFailsSerialisationAndLeavesTheFile)
{
    JsonSaver<Progress> saver;
    // Gives the failing saves a stored record that they must leave alone.
    saver.Save(std::make_shared<Progress>());
    const std::string before = ReadBytes(Path());
    struct Case {
        void (*spoil)(Progress&);
        const char* message;
    };
    const Case cases[] = {
        {[](Progress& p) { p.volume = std::numeric_limits<float>::quiet_NaN(); },
         "field 'volume' of PersistenceTest::Progress is not a finite number, which JSON cannot hold"},
        {[](Progress& p) {
             // The first lap is valid, so the message has to point to index 1 and not just to the
             // list.
             p.stats.laps = {{1, 1.0f}, {2, -INFINITY}};
         },
         "field 'stats.laps[1].seconds' of PersistenceTest::Progress is not a finite number, which JSON "
         "cannot "
         "hold"},
        {[](Progress& p) {
             // The byte FF never occurs in UTF-8, so this element cannot be written as JSON text.
             p.unlocked = {"ok", "\xFF"};
         },
         "field 'unlocked[1]' of PersistenceTest::Progress is not valid UTF-8 text, which JSON cannot hold"},
    };
    for (const auto& c : cases) {
        log.Clear();
        // A fresh record for each case keeps one spoiled field from showing up in the next.
        auto record = std::make_shared<Progress>();
        c.spoil(*record);
        try {
            saver.Save(record);
            ADD_FAILURE() << "saved " << c.message;
        } catch (const Engine::FormatError& failure) {
            EXPECT_STREQ(failure.what(), c.message);
        }
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
                  std::vector<std::string>{std::string("Serialization failed due to: ") + c.message});
        // The record has to be turned into text completely before the file is touched; a failure
        // halfway through writing would damage the old one.
        EXPECT_EQ(ReadBytes(Path()), before);
    }
}

TEST_F(JsonSaverTest, DeeplyNestedTextIsRefusedWithoutOverflowingTheStack)
{
    // Deep enough to exhaust the stack of code that recurses once per bracket, whether while
    // parsing or while freeing the result. The load has to end with the ordinary message about the
    // field's type.
    const int depth = 100'000;
    WriteBytes(Path(), "{\"count\":" + std::string(depth, '[') + std::string(depth, ']') + "}");
    JsonSaver<Tally> saver;
    EXPECT_EQ(LoadFailure(saver), Path() + ": field 'count' must be a whole number, not an array");
}
