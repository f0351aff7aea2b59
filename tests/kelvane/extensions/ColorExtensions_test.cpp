/*
 * Checks how text becomes a colour: hex forms with 3, 4, 6 or 8 digits after a # and colour names
 * in upper or lower case are accepted, and malformed or unknown text is refused. TryGetColor
 * reports success as its result and writes the colour to its last argument, which is clear after a
 * failure. The component in front is only a receiver, so a bare Painter serves.
 */
#include "kelvane/extensions/ColorExtensions.hpp"
#include "platform/core/Behaviour.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;
namespace KX = Kelvane::ColorExtensions;

namespace {

class Painter : public Behaviour {};

// Byte(0x80) is 128 / 255, about 0.502, not 0.5.
constexpr float Byte(int value)
{
    return static_cast<float>(value) / 255.0f;
}

void ExpectColor(Color actual, Color expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

class ColorExtensionsTest : public RuntimeTest {
protected:
    // The base class is constructed before this member, so the runtime exists when the object is
    // created.
    Painter& painter = GameObject::Create("painter").AddComponent<Painter>();
};

} // namespace

TEST_F(ColorExtensionsTest, AcceptsHexFormsAndNames)
{
    struct Case {
        std::string text;
        Color expected;
    };
    // Short forms double each digit, so 8 in #F008 becomes 0x88, or 136 / 255. The name green is
    // half bright; full green is lime.
    const std::vector<Case> cases = {
        {"#FF0000", Color(1, 0, 0, 1)},
        {"#ff0000", Color(1, 0, 0, 1)},
        {"#f00", Color(1, 0, 0, 1)},
        {"#F008", Color(1, 0, 0, Byte(0x88))},
        {"#00FF0080", Color(0, 1, 0, Byte(0x80))},
        {"#12345678", Color(Byte(0x12), Byte(0x34), Byte(0x56), Byte(0x78))},
        {"#aBcDeF", Color(Byte(0xAB), Byte(0xCD), Byte(0xEF), 1)},
        {"#0000", Color(0, 0, 0, 0)},
        {"red", Color(1, 0, 0, 1)},
        {"RED", Color(1, 0, 0, 1)},
        {"Grey", Color(Byte(0x80), Byte(0x80), Byte(0x80), 1)},
        {"gray", Color(Byte(0x80), Byte(0x80), Byte(0x80), 1)},
        {"green", Color(0, Byte(0x80), 0, 1)},
        {"lime", Color(0, 1, 0, 1)},
        {"aliceblue", Color(Byte(0xF0), Byte(0xF8), Byte(0xFF), 1)},
        {"CornflowerBlue", Color(Byte(0x64), Byte(0x95), Byte(0xED), 1)},
        {"lightgoldenrodyellow", Color(Byte(0xFA), Byte(0xFA), Byte(0xD2), 1)},
        {"rebeccapurple", Color(Byte(0x66), Byte(0x33), Byte(0x99), 1)},
        {"yellowgreen", Color(Byte(0x9A), Byte(0xCD), Byte(0x32), 1)},
        {"transparent", Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects white, so a colour left unwritten shows up.
        Color color = Color::White();
        EXPECT_TRUE(KX::TryGetColor(painter, c.text, color));
        ExpectColor(color, c.expected);
    }
}

TEST_F(ColorExtensionsTest, RefusesEverythingElseAndGivesClear)
{
    // The literal with bytes C3 A9 is split because the following d would be read as part of the
    // hex escape. The last two pass a length of 4 to keep their zero byte: "#F0\0" is then as long
    // as a valid three-digit form.
    const std::vector<std::string> texts = {
        "",
        "#",
        "FF0000",
        "#FF000",
        "#FF00000",
        "#FF0000FF0",
        "#GG0000",
        "#-F0000",
        "##FF000",
        "0xFF0000",
        " #FF0000",
        "#FF0000 ",
        "red ",
        "re d",
        "notacolor",
        "lightgoldenrodyellowx",
        "zzz",
        "r\xC3\xA9"
        "d",
        std::string("red\0", 4),
        std::string("#F0\0", 4),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Color color = Color::White();
        EXPECT_FALSE(KX::TryGetColor(painter, text, color));
        EXPECT_EQ(color, Color::Clear());
    }
}

TEST_F(ColorExtensionsTest, AnyComponentServesAsReceiver)
{
    Color color;
    EXPECT_TRUE(KX::TryGetColor(painter.transform(), "#00F", color));
    ExpectColor(color, Color::Blue());
}
