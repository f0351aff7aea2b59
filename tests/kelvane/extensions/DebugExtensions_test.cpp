/*
 * Checks the exact text that Log hands to the log capture: the message wrapped in a colour tag, at
 * information level. The receiver, be it an object, a transform, a plain struct or a number,
 * leaves no trace in the line. Further cases cover empty messages, the conversion of colour
 * channels to hex, and messages that hold markup of their own.
 */
#include "kelvane/extensions/DebugExtensions.hpp"
#include "platform/core/GameObject.hpp"
#include "support/RuntimeFixture.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Engine;
namespace DX = Kelvane::DebugExtensions;

using DebugExtensionsTest = RuntimeTest;

namespace {

struct PlainThing {
    int value = 3;
};

} // namespace

TEST_F(DebugExtensionsTest, EveryFormWritesOneColouredInformationLine)
{
    auto& go = GameObject::Create("speaker");
    const PlainThing thing;
    DX::Log(go, "hello", Color::Red());
    DX::Log(go.transform(), "hello", Color::Red());
    DX::Log(thing, "hello", Color::Red());
    DX::Log(42, "hello", Color::Red());
    DX::Log("hello", Color::Red());
    const std::vector<LogCapture::Line> expected(5, {LogLevel::Info, "<color=#FF0000>hello</color>"});
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(DebugExtensionsTest, NullOrEmptyMessageGivesNothingBetweenTheTags)
{
    auto& go = GameObject::Create("speaker");
    // A typed null pointer and a bare nullptr are tried separately because they can resolve to
    // different overloads; both must count as an empty message.
    const char* missing = nullptr;
    DX::Log(go, missing, Color::Red());
    DX::Log(go, nullptr, Color::Red());
    DX::Log(go, std::string(), Color::Red());
    DX::Log(std::string_view(), Color::Red());
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>(4, "<color=#FF0000></color>"));
}

TEST_F(DebugExtensionsTest, ColourBecomesSixUpperCaseDigitsWithoutAlpha)
{
    struct Case {
        Color color;
        std::string digits;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each channel is clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5, hence 128 or
    // hex 80, and 0.25 gives 63.75, hence 64 or hex 40. A channel that is not a number becomes 00.
    const std::vector<Case> cases = {
        {Color(0, 0, 0, 1), "000000"},
        {Color(1, 1, 1, 0), "FFFFFF"},
        {Color(100 / 255.0f, 149 / 255.0f, 237 / 255.0f, 0.5f), "6495ED"},
        {Color(0.5f, 0.25f, 0.75f), "8040BF"},
        {Color(10 / 255.0f, 11 / 255.0f, 12 / 255.0f), "0A0B0C"},
        {Color(2, -1, nan), "FF0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        log.Clear();
        DX::Log("x", c.color);
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"<color=#" + c.digits + ">x</color>"});
    }
}

TEST_F(DebugExtensionsTest, MessageIsWrittenUnchanged)
{
    const std::string message = "score <b>12</b> of {0}\nnext";
    DX::Log(std::string("receiver"), message, Color::Green());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"<color=#00FF00>" + message + "</color>"});
}
