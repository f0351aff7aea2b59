/*
 * Holds two ways of reading a record against each other: straight into the struct through
 * RecordParser, and by way of an nlohmann::json tree and ReadRecord. An input goes through both,
 * and wherever the straight reader reports success the tree must have accepted it too, with the
 * same resulting record. The straight reader may decline an input, so further checks pin the ones
 * it has to take. One list of JSON texts feeds the JSON tests and, re-encoded as CBOR, the binary
 * one; hand-made bytes cover the remaining CBOR forms.
 */
#include "kelvane/persistence/BinaryRecord.hpp"
#include "kelvane/persistence/RecordParser.hpp"
#include "kelvane/persistence/RecordReader.hpp"
#include "kelvane/persistence/RecordWriter.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Kelvane;
using PersistenceTest::Progress;

namespace {

// A record as its JSON text, to compare two records field by field.
std::string Text(const Progress& record)
{
    // Both readers' results go through this one writer, so spacing, member order and number
    // spelling in the input cannot cause a difference; only the stored field values can.
    return WriteRecord(record, RecordForm::Json, "Progress").dump();
}

// What the tree reader makes of a JSON value: the record's text, or nothing when it refuses it.
std::optional<std::string> ThroughTree(const nlohmann::json& tree)
{
    try {
        // The record starts from its member defaults, as the one read straight does, so a field
        // the input leaves out must be treated alike by both readers to compare equal.
        Progress record;
        ReadRecord(tree, record, "data.json");
        return Text(record);
    } catch (const Engine::FormatError&) {
        // Only FormatError counts as a refusal; any other exception goes on to the caller.
        return std::nullopt;
    }
}

// Two tests pick entries 0 to 5 by index and demand a straight read, so new texts belong after
// those six. Many values sit on a limit: level takes 255 but not 256, and coins takes -2147483648
// but not 2147483648. The score -9007199254740993 is one past 2^53 in size, so a reader that went
// through a double would change it.
const std::vector<std::string> texts = {
    // Accepted.
    R"({})",
    R"({"coins":7,"name":"naïve \u00e9","tutorialDone":true,"volume":0.25,"playTime":12.5,"level":255,
        "score":-9007199254740993,"seed":18446744073709551615,"difficulty":2,"aim":{"x":1,"y":-2.5},
        "checkpoint":{"z":3},"tint":{"r":0.5,"a":1},"unlocked":["a",""],"stars":[true,false,true],
        "grid":[[1,2],[],[3]],"stats":{"best":4,"laps":[{"number":1,"seconds":9.5},{},{"seconds":1e-3}]}})",
    R"({"unknown":{"deep":[1,{"x":[null,true]}],"more":"x"},"coins":1,"other":null,"list":[[[]]]})",
    R"({"volume":3,"playTime":-0,"coins":-2147483648,"aim":{"x":1e38,"y":-1e-45}})",
    "\xEF\xBB\xBF  {\"coins\" : 3 }\n",
    R"({"stats":{"laps":[]},"grid":[],"unlocked":[]})",
    // Given twice: the tree keeps the last.
    R"({"coins":1,"coins":2})",
    R"({"stats":{"best":"no","best":3}})",
    R"({"aim":{"x":1,"x":2,"y":3}})",
    // Refused.
    R"([])",
    R"("text")",
    R"(null)",
    R"({"coins":"7"})",
    R"({"coins":7.0})",
    R"({"coins":2147483648})",
    R"({"level":256})",
    R"({"level":-1})",
    R"({"seed":-1})",
    R"({"difficulty":1.5})",
    R"({"volume":1e39})",
    R"({"volume":"loud"})",
    R"({"name":null})",
    R"({"name":5})",
    R"({"tutorialDone":1})",
    R"({"aim":[1,2]})",
    R"({"aim":{"x":"1"}})",
    R"({"unlocked":"a"})",
    R"({"unlocked":["a",3]})",
    R"({"stars":[true,null]})",
    R"({"grid":[[1],[2,"x"]]})",
    R"({"stats":{"laps":[{"number":1},{"number":-1.5}]}})",
    R"({"stats":[]})",
    R"({"coins":1})trailing)",
    R"({"coins":1)",
    R"({"coins":1e400})",
    R"()",
};

} // namespace

// The check runs one way: declining a text is fine here, accepting one that the tree refuses or
// reads differently is not. If {"coins":1,"coins":2} were read straight, the result would have to
// hold 2.
TEST(RecordParserTest, TextReadStraightIntoTheRecordIsReadAsTheTreeReadsIt)
{
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::optional<std::string> tree;
        try {
            // Malformed text makes parse throw, as does 1e400, which no double can hold. The empty
            // catch leaves tree without a value, the same outcome as a refusal by ReadRecord.
            tree = ThroughTree(nlohmann::json::parse(text));
        } catch (const nlohmann::json::exception&) {
        }
        Progress straight;
        if (RecordParser::FromJson(text, straight)) {
            // This has to be an ASSERT: it leaves the test before the next line dereferences an
            // empty optional.
            ASSERT_TRUE(tree.has_value()) << "read straight, refused by the tree";
            EXPECT_EQ(Text(straight), *tree);
        }
    }
}

// Complements the agreement test, which a parser that declined everything would pass.
TEST(RecordParserTest, EveryWellFormedRecordWithEachMemberOnceIsReadStraight)
{
    // The tree serves failures and members given twice only: anything else it accepts is read straight.
    for (std::size_t index : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(texts[index]);
        Progress straight;
        EXPECT_TRUE(RecordParser::FromJson(texts[index], straight));
    }
}

TEST(RecordParserTest, BytesReadStraightIntoTheRecordAreReadAsTheTreeReadsThem)
{
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const std::string& text : texts) {
        try {
            // The ordered form keeps members in the order of the text, where plain json would sort
            // them by name. A member given twice has already become one here, the last value
            // winning, so the bytes never carry duplicates.
            const auto fields = nlohmann::ordered_json::parse(text);
            inputs.push_back(BinaryRecord::Encode("Progress", fields));
            // The same fields under another type name, while both readers below are asked for
            // Progress.
            inputs.push_back(BinaryRecord::Encode("Settings", fields));
            // The envelope's members in the other order, and one more beside them.
            inputs.push_back(nlohmann::ordered_json::to_cbor(
                {{"record", fields}, {"extra", {1, 2}}, {"type", "Progress"}}));
        } catch (const nlohmann::json::exception&) {
        }
    }
    // Damaged envelopes that the texts cannot produce: no record at all, a type that is a number,
    // and an array in place of the envelope.
    inputs.push_back(nlohmann::json::to_cbor({{"type", "Progress"}}));
    inputs.push_back(nlohmann::json::to_cbor({{"type", 3}, {"record", nlohmann::json::object()}}));
    inputs.push_back(nlohmann::json::to_cbor(nlohmann::json::array({1, 2})));
    // A byte string where the name's text belongs; CBOR can carry one, JSON text cannot.
    inputs.push_back(nlohmann::json::to_cbor(
        {{"type", "Progress"}, {"record", {{"name", nlohmann::json::binary({1, 2, 3})}}}}));
    for (const auto& bytes : inputs) {
        const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // With exceptions turned off, bytes that do not parse give a discarded value, so building
        // the trace message does not itself throw.
        SCOPED_TRACE(nlohmann::json::from_cbor(bytes, true, false).dump());
        std::optional<std::string> tree;
        try {
            tree = ThroughTree(BinaryRecord::Decode(view, "Progress", "data.bin"));
        } catch (const Engine::FormatError&) {
        }
        Progress straight;
        if (RecordParser::FromCbor(view, straight, "Progress", BinaryRecord::MaxDepth)) {
            ASSERT_TRUE(tree.has_value()) << "read straight, refused by the tree";
            EXPECT_EQ(Text(straight), *tree);
        }
    }
    // What the tree accepts of its own type with each member once is read straight.
    for (std::size_t index : {0, 1, 2, 3, 4, 5}) {
        const auto bytes = BinaryRecord::Encode("Progress", nlohmann::ordered_json::parse(texts[index]));
        Progress straight;
        EXPECT_TRUE(RecordParser::FromCbor(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), straight, "Progress",
            BinaryRecord::MaxDepth))
            << texts[index];
    }
}

// CBOR forms the saver never writes, by hand: the record's bytes inside a Progress envelope.
std::string InEnvelope(std::string_view record)
{
    // A map of two entries follows the first byte. The low bits of each text header give its
    // length: 4 for type, 8 for Progress, 6 for record. The caller's bytes become the second
    // entry's value, and any zero bytes in them survive because the view carries its length.
    return std::string("\xa2\x64type\x68Progress\x66record") + std::string(record);
}

TEST(RecordParserTest, HandMadeBytesReadStraightAreReadAsTheTreeReadsThem)
{
    using namespace std::string_literals;
    struct Case {
        std::string record;
        // Whether the straight reader must take the bytes. False says nothing about the tree,
        // whose answer is compared only after a straight read.
        bool straight;
    };
    // Literals are split wherever the next letter is a hex digit, since "\x65coins" would pull the
    // c into the escape. The s suffix keeps zero bytes that a plain C string would end at. CBOR
    // stores a negative number as -1 - n, so n = 2^63 - 1 gives -2^63, which still fits score.
    const std::vector<Case> cases = {
        {"\xa1\x65"
         "coins\x1a\x00\x00\x00\x07"s,
         true}, // not the shortest form
        {"\xa1\x65"
         "coins\x1b\x00\x00\x00\x00\x00\x00\x00\x07"s,
         true},
        {"\xa1\x66volume\xfa\x3e\x80\x00\x00"s, true}, // single precision
        {"\xa1\x66volume\xfb\x3f\xd0\x00\x00\x00\x00\x00\x00"s, true},
        {"\xa1\x65score\x3b\x7f\xff\xff\xff\xff\xff\xff\xff"s, true},  // the least int64
        {"\xa1\x65score\x3b\xff\xff\xff\xff\xff\xff\xff\xff"s, false}, // past it
        {"\xa1\x66volume\xf9\x3c\x00"s, false},                        // half precision
        {"\xbf\x65"
         "coins\x07\xff"s,
         false}, // indefinite map
        {"\xa1\x68unlocked\x9f\x61"
         "a\xff"s,
         false}, // indefinite array
        {"\xa1\x64name\x7f\x62"
         "ab\x61"
         "c\xff"s,
         false}, // indefinite text
        {"\xa1\x7f\x62"
         "co\x63ins\xff\x07"s,
         false}, // indefinite key
        {"\xa1\x65"
         "coins\xc1\x07"s,
         false}, // a tag
        {"\xa1\x65"
         "coins\xf7"s,
         false}, // undefined
        {"\xa1\x65"
         "coins\x1c"s,
         false},                  // a reserved length
        {"\xa1\x01\x07"s, false}, // a key that is no text
        {"\xa1\x64name\x43"
         "abc"s,
         false}, // a byte string
        {"\xa1\x65"
         "coins\x1a\x00\x00"s,
         false}, // cut short
        {"\xa1\x64name\x7a\x00\x00\xff\xff"
         "a"s,
         false},                                                          // text past the end
        {"\xa1\x68unlocked\x9b\xff\xff\xff\xff\xff\xff\xff\xff"s, false}, // a list past the end
        {"\xa1\x65"
         "coins\x07"s +
             "trailing",
         true}, // bytes after the item
    };
    for (const Case& c : cases) {
        const std::string bytes = InEnvelope(c.record);
        SCOPED_TRACE(testing::PrintToString(bytes));
        std::optional<std::string> tree;
        try {
            tree = ThroughTree(BinaryRecord::Decode(bytes, "Progress", "data.bin"));
        } catch (const Engine::FormatError&) {
        }
        Progress straight;
        const bool read = RecordParser::FromCbor(bytes, straight, "Progress", BinaryRecord::MaxDepth);
        // Unlike the earlier comparisons, this pins refusals as well as successes.
        EXPECT_EQ(read, c.straight);
        if (read) {
            ASSERT_TRUE(tree.has_value()) << "read straight, refused by the tree";
            EXPECT_EQ(Text(straight), *tree);
        }
    }
}

TEST(RecordParserTest, NestingPastTheBinaryLimitIsLeftToTheTreeWhichRefusesIt)
{
    nlohmann::json deep = nlohmann::json::array();
    // The innermost empty array plus MaxDepth + 5 wrappers makes MaxDepth + 6 levels, past the
    // limit before the envelope adds its own.
    for (int i = 0; i < BinaryRecord::MaxDepth + 5; ++i) {
        // array() is spelled out because a bare brace list around a single json value may be taken
        // as a copy, which would add no level.
        deep = nlohmann::json::array({deep});
    }
    // The nesting hangs under a member Progress does not have, so the limit must hold even while
    // an unknown value is being skipped.
    const auto bytes = nlohmann::json::to_cbor({{"type", "Progress"}, {"record", {{"unknown", deep}}}});
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Progress straight;
    EXPECT_FALSE(RecordParser::FromCbor(view, straight, "Progress", BinaryRecord::MaxDepth));
    EXPECT_THROW(BinaryRecord::Decode(view, "Progress", "data.bin"), Engine::FormatError);
}
