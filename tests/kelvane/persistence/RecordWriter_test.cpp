#include "kelvane/persistence/RecordWriter.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <gtest/gtest.h>

using namespace Kelvane;

TEST(RecordWriter, TellsWellFormedUtf8FromEverythingElse)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9", true},             // é
        {"\xE2\x82\xAC", true},         // €
        {"\xF0\x9F\x8E\xAE", true},     // U+1F3AE
        {"\xF4\x8F\xBF\xBF", true},     // U+10FFFF, the last code point
        {std::string("a\0b", 3), true}, // NUL is a character like any other
        {"\x80", false},                // continuation byte first
        {"\xC0\xAF", false},            // overlong '/'
        {"\xC1\xBF", false},            // overlong
        {"\xE0\x80\xAF", false},        // overlong in three bytes
        {"\xED\xA0\x80", false},        // a UTF-16 surrogate
        {"\xF0\x8F\xBF\xBF", false},    // overlong in four bytes
        {"\xF4\x90\x80\x80", false},    // past U+10FFFF
        {"\xF5\x80\x80\x80", false},    // lead byte never used
        {"\xE2\x82", false},            // cut short
        {"\xE2\x28\xA1", false},        // bad continuation
        {"ok\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordText::IsUtf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

TEST(RecordWriter, WritesEveryFieldInDeclarationOrder)
{
    PersistenceTest::Progress progress;
    progress.stats.laps = {{3, 0.5f}};
    progress.stars = {true};
    const auto tree = WriteRecord(progress, RecordForm::Json, "Progress");
    EXPECT_EQ(
        tree.dump(),
        R"({"coins":0,"name":"player","tutorialDone":false,"volume":0.8,"playTime":0.0,"level":1,"score":0,)"
        R"("seed":0,"difficulty":0,"aim":{"x":0.0,"y":0.0},"checkpoint":{"x":0.0,"y":0.0,"z":0.0},)"
        R"("tint":{"r":0.0,"g":0.0,"b":0.0,"a":0.0},"unlocked":[],"stars":[true],"grid":[],)"
        R"("stats":{"best":0,"laps":[{"number":3,"seconds":0.5}]}})");
}
