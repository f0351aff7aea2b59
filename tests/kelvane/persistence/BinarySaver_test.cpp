/*
 * Pins down the bytes BinarySaver writes and the messages it gives when it refuses a file. The
 * tests save a record and inspect the raw file, or put handmade CBOR in its place and load that.
 * The fixture supplies the data path, helpers that build the expected bytes without the saver, and
 * one shared check for failed loads. That check compares the complete list of logged errors, so
 * the log must hold no earlier error when it is called.
 */
#include "kelvane/persistence/BinarySaver.hpp"
#include "tests/kelvane/persistence/SaveDirectory.hpp"
#include "tests/kelvane/persistence/TestRecords.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <sys/stat.h>

using namespace Kelvane;
using PersistenceTest::Progress;
using PersistenceTest::Settings;
using PersistenceTest::Tally;

namespace {

class BinarySaverTest : public SaveDirectoryTest {
protected:
    std::string Path() const { return DataFile("data.bin"); }

    // Loads, expecting a failure: its message, the one error line, and that the file stayed as it was.
    template <class T> std::string LoadFailure(BinarySaver<T>& saver)
    {
        // Taken before the load, so the comparison in the handler shows that a refused file is
        // neither rewritten nor replaced by a new record.
        const std::string before = ReadBytes(Path());
        try {
            saver.Load();
        } catch (const Engine::FormatError& failure) {
            EXPECT_EQ(ReadBytes(Path()), before);
            EXPECT_EQ(
                log.Texts(Engine::LogLevel::Error),
                std::vector<std::string>{std::string("Deserialization failed due to: ") + failure.what()});
            return failure.what();
        }
        // ADD_FAILURE rather than FAIL, which returns without a value and so can't be used in a
        // function that returns a string.
        ADD_FAILURE() << "load succeeded";
        return {};
    }

    // A CBOR text string shorter than 24 bytes: its head byte, then the bytes.
    static std::string Text(const std::string& text) { return char(0x60 + text.size()) + text; }

    // The opening of a saved Tally up to the key "record". It announces two pairs but stops before
    // the second value, so a caller must append exactly one CBOR item to complete it.
    static std::string TallyHead()
    {
        return "\xA2" + Text("type") + Text("PersistenceTest::Tally") + Text("record");
    }

    static std::shared_ptr<Tally> MakeTally(int count, std::string label)
    {
        auto tally = std::make_shared<Tally>();
        tally->count = count;
        tally->label = std::move(label);
        return tally;
    }
};

} // namespace

TEST_F(BinarySaverTest, FileIsOneCborMapNamingTheTypeThenTheFields)
{
    BinarySaver<Tally> saver;
    saver.Save(MakeTally(3, "ab"));
    // A map of two: the type's name, then the record as a map of its two fields in declaration order.
    const std::string expected = TallyHead() + "\xA2" + Text("count") + "\x03" + Text("label") + Text("ab");
    EXPECT_EQ(ReadBytes(Path()), expected);
}

TEST_F(BinarySaverTest, AShorterRecordOverALongerOneKeepsTheOldTail)
{
    BinarySaver<Tally> saver;
    saver.Save(MakeTally(1, std::string(40, 'x')));
    const std::string longer = ReadBytes(Path());
    saver.Save(MakeTally(2, "y"));
    const std::string written = ReadBytes(Path());

    // Removes the file and saves the short record by itself, to learn which bytes belong to it and
    // where the old tail begins.
    const std::string shortAlone = [&] {
        std::filesystem::remove(Path());
        saver.Save(MakeTally(2, "y"));
        return ReadBytes(Path());
    }();
    // Guards the substr below, which throws when its start lies past the end of the string.
    ASSERT_LT(shortAlone.size(), longer.size());
    EXPECT_EQ(written, shortAlone + longer.substr(shortAlone.size()));

    // The lambda above left the short record alone in the file, so the mixed content has to be put
    // back before loading it.
    WriteBytes(Path(), written);
    auto loaded = saver.Load();
    EXPECT_EQ(loaded->count, 2);
    EXPECT_EQ(loaded->label, "y");
}

TEST_F(BinarySaverTest, BytesAfterTheRecordAreIgnored)
{
    BinarySaver<Tally> saver;
    saver.Save(MakeTally(5, "five"));
    // The length of 10 is given because the literal contains a zero byte; without it the string
    // would end after the first byte.
    WriteBytes(Path(), ReadBytes(Path()) + std::string("\xFF\x00garbage\x81", 10));
    auto loaded = saver.Load();
    EXPECT_EQ(loaded->count, 5);
    EXPECT_EQ(loaded->label, "five");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BinarySaverTest, TheEnvelopesMembersMayComeInAnyOrderBesideOthers)
{
    // ordered_json keeps the members as listed, so "record" really comes before "type", with an
    // unrelated "note" between them. The reader has to find members by name, not by position.
    const auto bytes = nlohmann::ordered_json::to_cbor(
        {{"record", {{"label", "z"}, {"count", 4}}}, {"note", {1, 2}}, {"type", "PersistenceTest::Tally"}});
    WriteBytes(Path(), std::string(bytes.begin(), bytes.end()));
    BinarySaver<Tally> saver;
    auto loaded = saver.Load();
    EXPECT_EQ(loaded->count, 4);
    EXPECT_EQ(loaded->label, "z");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BinarySaverTest, ARecordOfAnotherTypeIsRefused)
{
    BinarySaver<Settings> settingsSaver;
    settingsSaver.Save(std::make_shared<Settings>());
    BinarySaver<Tally> saver;
    EXPECT_EQ(LoadFailure(saver),
              Path() + " holds a record of type PersistenceTest::Settings, not PersistenceTest::Tally");
}

TEST_F(BinarySaverTest, ContentThatIsNotARecordIsRefused)
{
    struct Case {
        std::string bytes;
        std::string message;
    };
    const std::string parseError = ": [json.exception.parse_error.110] parse error at byte ";
    const std::string notRecord = " does not hold a saved record";
    // The rows go from the outside in: bytes that don't parse, values that aren't an envelope with
    // a text type and a record, and last an envelope whose record is wrong. The first 20 bytes of
    // the head end inside the type's name, so the parser runs out at byte 21, counting from 1.
    const Case cases[] = {
        {"", parseError + "1: syntax error while parsing CBOR value: unexpected end of input"},
        {TallyHead().substr(0, 20),
         parseError + "21: syntax error while parsing CBOR string: unexpected end of input"},
        {"\x05", notRecord},
        {"\x81" + Text("PersistenceTest::Tally"), notRecord},
        {"\xA1" + Text("type") + Text("PersistenceTest::Tally"), notRecord},
        {"\xA2" + Text("type") + "\x01" + Text("record") + "\xA0", notRecord},
        {TallyHead() + "\x05", " must hold one object, not a whole number"},
        {TallyHead() + "\xA1" + Text("count") + Text("no"),
         ": field 'count' must be a whole number, not a string"},
    };
    BinarySaver<Tally> saver;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // LoadFailure expects a single error line, so the one from the previous case has to go.
        log.Clear();
        WriteBytes(Path(), c.bytes);
        EXPECT_EQ(LoadFailure(saver), Path() + c.message);
    }
}

TEST_F(BinarySaverTest, DeepNestingIsRefusedInsteadOfOverflowingTheStack)
{
    BinarySaver<Tally> saver;
    // 0x81 opens an array of one element, so this is a million arrays inside each other. The depth
    // limit must stop the parser long before that.
    WriteBytes(Path(), std::string(1'000'000, '\x81'));
    EXPECT_EQ(LoadFailure(saver), Path() + ": nested deeper than 128 levels");
}

TEST_F(BinarySaverTest, FloatsKeepEveryBitIncludingNaN)
{
    BinarySaver<Progress> saver;
    auto progress = std::make_shared<Progress>();
    progress->volume = std::numeric_limits<float>::quiet_NaN();
    progress->playTime = -std::numeric_limits<double>::infinity();
    progress->aim = {0.1f, std::numeric_limits<float>::denorm_min()};
    // 0xFF never occurs in valid UTF-8 and the second byte is zero, so the string survives only if
    // its bytes are stored with their length and not checked as text.
    progress->unlocked = {std::string("\xFF\x00raw", 5)};
    saver.Save(progress);
    auto loaded = saver.Load();
    EXPECT_TRUE(std::isnan(loaded->volume));
    EXPECT_EQ(loaded->playTime, progress->playTime);
    // Compares the bits, which also catches a denormal flushed to zero or a change too small to
    // see in print.
    EXPECT_EQ(std::memcmp(&loaded->aim, &progress->aim, sizeof progress->aim), 0);
    EXPECT_EQ(loaded->unlocked, progress->unlocked);
}

TEST_F(BinarySaverTest, ASaveOverAFifoIsRefusedWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
    BinarySaver<Tally> saver;
    // Opening a FIFO for writing normally waits for a reader. The lambda turns either outcome into
    // text, so one comparison covers both a wrong message and a save that went through.
    const std::string failure = WithoutBlockingOn(Path(), [&saver]() -> std::string {
        try {
            saver.Save(MakeTally(1, "a"));
        } catch (const std::exception& error) {
            return error.what();
        }
        return "saved";
    });
    const std::string message = "could not open " + Path() + ": not a regular file";
    EXPECT_EQ(failure, message);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"File save failed due to: " + message});
    // A save that renamed a finished file over the path would have left a regular file here.
    EXPECT_FALSE(std::filesystem::is_regular_file(Path()));
}
