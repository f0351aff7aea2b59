/*
 * Runs the GUI through whole frames and checks what a pass leaves behind: rectangles, lines of
 * text, draw commands and clicks. A test puts its GUI calls in probe.draw, feeds in Press and
 * Release, runs Frames and then reads the last pass. Tests that press run a frame first, so the
 * controls have been drawn before the pointer touches them.
 */
#include "platform/gui/GUI.hpp"

#include "GuiFixture.hpp"
#include "platform/gui/FontMetrics.hpp"
#include "platform/gui/Layout.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventHandlers.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

#include <gtest/gtest.h>

using namespace Engine;
namespace Layout = Engine::GUI::Layout;

namespace {

/// An opaque plate without a frame: each label leaves exactly one rectangle, its own box.
GUI::Style Plate(GUI::RectOffset margin = {}, GUI::RectOffset padding = {})
{
    GUI::Style style;
    style.margin = margin;
    style.padding = padding;
    style.background = Color::Gray();
    // A line of this size is 20 high, which is where the heights and line offsets of 20 in the
    // tests come from.
    style.fontSize = 20;
    return style;
}

TEST_F(GuiTest, NothingIsDrawnUntilSomethingUsesTheGui)
{
    EXPECT_EQ(GUI::LastPass(), nullptr);
    Frames(2);
    EXPECT_EQ(GUI::LastPass(), nullptr);
}

TEST_F(GuiTest, ElementsStackDownFromTheTopLeftAndAHorizontalGroupTakesItsTallestElement)
{
    // The offsets read left, right, top, bottom.
    const GUI::Style style = Plate({1, 2, 3, 4});
    probe.draw = [&] {
        Layout::Label("a", style, {Layout::Width(50), Layout::Height(20)});
        Layout::BeginHorizontal();
        Layout::Label("b", style, {Layout::Width(30), Layout::Height(10)});
        Layout::Label("c", style, {Layout::Height(25), Layout::Width(40)});
        Layout::EndHorizontal();
        Layout::Label("d", style, {Layout::Width(10), Layout::Height(10)});
    };
    // Across, c starts at 1 + 30 + 2 + 1 = 34. Down, the group begins at 27 and takes 3 + 25 + 4 =
    // 32, so d lies at 59 + 3 = 62.
    Frames(1);
    // Margins add: a takes 3 + 20 + 4 down; the group takes the tallest of b and c with theirs.
    EXPECT_EQ(Rectangles(),
              (std::vector<Rect>{{1, 3, 50, 20}, {1, 30, 30, 10}, {34, 30, 40, 25}, {1, 62, 10, 10}}));
}

TEST_F(GuiTest, ALabelWithoutOptionsIsItsTextPlusPadding)
{
    // Left 5 and right 7 add 12 to the width, top 2 and bottom 4 add 6 to the height, and the text
    // starts at {5, 2}.
    const GUI::Style style = Plate({}, {5, 7, 2, 4});
    probe.draw = [&] { Layout::Label("Speed 12", style); };
    Frames(1);
    const float width = GUI::FontMetrics::Width("Speed 12", 20);
    ASSERT_EQ(Rectangles().size(), 1u);
    EXPECT_EQ(Rectangles()[0], (Rect{0, 0, width + 12, 20 + 6}));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].position, (Vector2{5, 2}));
    EXPECT_EQ(Lines()[0].fontSize, 20);
}

TEST_F(GuiTest, TextWrapsAtSpacesToAFixedWidthAndIsCutToItsCell)
{
    GUI::Style style = Plate({}, {2, 2, 0, 0});
    const float word = GUI::FontMetrics::Width("one two", 20);
    // The 4 is the padding on both sides, so the line has room for exactly "one two" and "three"
    // must wrap. The newline breaks the text with or without wrapping.
    probe.draw = [&] { Layout::Label("one two three\nfour", style, {Layout::Width(word + 4)}); };
    Frames(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one two", "three", "four"}));
    const auto lines = Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].position.y, 20.0f * static_cast<float>(i)) << lines[i].text;
        EXPECT_EQ(lines[i].clip, (Rect{0, 0, word + 4, 60}));
    }

    // The draw function holds style by reference, so the next frame uses the change without a new
    // probe.draw.
    style.wordWrap = false;
    Frames(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"one two three", "four"}));
}

TEST_F(GuiTest, AlignmentPlacesTheTextBlockInsideThePadding)
{
    struct Case {
        TextAnchor alignment;
        Vector2 expected;
    };
    const float width = GUI::FontMetrics::Width("ab", 20);
    for (const Case& c : {Case{TextAnchor::UpperLeft, {10, 4}}, Case{TextAnchor::MiddleLeft, {10, 34}},
                          Case{TextAnchor::MiddleCenter, {std::round(10 + (80 - width) / 2), 34}},
                          Case{TextAnchor::LowerCenter, {std::round(10 + (80 - width) / 2), 64}}}) {
        GUI::Style style = Plate({}, {10, 10, 4, 16});
        style.alignment = c.alignment;
        probe.draw = [&] { Layout::Label("ab", style, {Layout::Width(100), Layout::Height(100)}); };
        Frames(1);
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0].position, c.expected) << static_cast<int>(c.alignment);
    }
}

TEST_F(GuiTest, BorderAndOverflowFrameTheBox)
{
    GUI::Style style = Plate();
    style.border = {1, 2, 3, 4};
    style.overflow = {5, 5, 5, 5};
    style.borderColor = Color::White();
    probe.draw = [&] { Layout::Label("x", style, {Layout::Width(40), Layout::Height(30)}); };
    Frames(1);
    // The plate comes first, grown by 5 on each side, then the left, right, top and bottom edges.
    // The side edges take the full height and the other two fit between them, 50 - 1 - 2 = 47
    // wide, so no corner is covered twice.
    EXPECT_EQ(Rectangles(),
              (std::vector<Rect>{
                  {-5, -5, 50, 40}, {-5, -5, 1, 40}, {43, -5, 2, 40}, {-4, -5, 47, 3}, {-4, 31, 47, 4}}));
    EXPECT_EQ(Lines()[0].clip, (Rect{-5, -5, 50, 40}));
}

TEST_F(GuiTest, AButtonClicksWhenPressAndReleaseLandInsideItsRectangleEdgesIncluded)
{
    // The far edges lie at x = 163 and y = 113. Both still count as inside, while 164 and 113.5 do
    // not.
    const Rect rect{100, 50, 63, 63};
    struct Case {
        Vector2 press;
        Vector2 release;
        bool clicks;
    };
    const Case cases[] = {
        {{120, 60}, {130, 70}, true}, {{100, 50}, {163, 113}, true},     {{120, 60}, {164, 70}, false},
        {{99, 60}, {120, 60}, false}, {{120, 113.5f}, {120, 60}, false},
    };
    int clicks = 0;
    probe.draw = [&] { clicks += GUI::Button(rect, GUI::Texture::Black()) ? 1 : 0; };
    Frames(1);
    for (const Case& c : cases) {
        clicks = 0;
        // Press and release both arrive before the next frame runs, and such a quick click must
        // still count.
        Press(c.press.x, c.press.y);
        Release(c.release.x, c.release.y);
        Frames(1);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0)
            << c.press.x << "," << c.press.y << " -> " << c.release.x << "," << c.release.y;
        Frames(1);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << "a click counts in one pass only";
    }
}

TEST_F(GuiTest, APressHeldOverSeveralFramesClicksInThePassOfItsRelease)
{
    std::vector<int> clickedFrames;
    probe.draw = [&] {
        if (GUI::Button({0, 0, 50, 50}, GUI::Texture::Black())) {
            clickedFrames.push_back(Time::FrameCount());
        }
    };
    Frames(1);
    Press(10, 10);
    Frames(3);
    EXPECT_TRUE(clickedFrames.empty());
    Release(20, 20);
    Frames(1);
    // Compares the whole list, so it also fails if the button clicked in more than one pass.
    EXPECT_EQ(clickedFrames, std::vector<int>{Time::FrameCount()});
}

TEST_F(GuiTest, OneReleaseClicksOneButtonAndTheButtonDrawsItsContentInsideThePlate)
{
    int first = 0, second = 0;
    // Both buttons cover the same rectangle, and the one called first must take the click.
    probe.draw = [&] {
        first += GUI::Button({0, 0, 40, 40}, GUI::Texture::Black());
        second += GUI::Button({0, 0, 40, 40}, GUI::Texture::White());
    };
    Frames(1);
    Press(5, 5);
    Release(5, 5);
    Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    const GUI::Style& style = GUI::CurrentSkin().button;
    bool foundBlack = false;
    // The first button's content is black, so it is found by its colour. foundBlack keeps the test
    // from passing when no such command was drawn.
    for (const auto& command : GUI::LastPass()->Commands()) {
        if (command.color == Color::Black()) {
            foundBlack = true;
            EXPECT_EQ(command.rect, style.padding.Remove({0, 0, 40, 40}));
        }
    }
    EXPECT_TRUE(foundBlack);
}

// Sits on the panel and counts the presses and releases that reach the canvas.
class PressCounter : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    int downs = 0;
    int ups = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
};

TEST_F(GuiTest, APressOnAControlIsTheGuisAloneAndOthersStillReachTheCanvas)
{
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& panel = GameObject::Create("Panel");
    panel.transform().SetParent(&canvas.transform());
    // The panel fills the canvas and so lies under the button too; without that, a count of 0
    // there would prove nothing.
    panel.AddComponent<RectTransform>().StretchToParent();
    panel.AddComponent<Image>();
    auto& counter = panel.AddComponent<PressCounter>();
    int clicks = 0;
    probe.draw = [&] { clicks += GUI::Button({0, 0, 50, 50}, GUI::Texture::Black()); };
    Frames(1);

    Press(10, 10);
    Frames(1);
    Release(300, 300);
    Frames(1);
    EXPECT_EQ(counter.downs + counter.ups, 0) << "the press began on the button: all of it is the GUI's";
    EXPECT_EQ(clicks, 0);

    // Two pointers at once: 1 presses and releases on the button, 2 on the bare panel. Each pair
    // must go to its own side, which gives one click, one down and one up.
    Press(10, 10, 1);
    Press(300, 300, 2);
    Release(20, 20, 1);
    Release(300, 300, 2);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(counter.downs, 1);
    EXPECT_EQ(counter.ups, 1);

    probe.draw = nullptr;
    Frames(1);
    Press(10, 10);
    Release(10, 10);
    Frames(1);
    EXPECT_EQ(counter.downs, 2) << "without the button there, the canvas takes the press";
}

TEST_F(GuiTest, EveryPassStartsEmptyAtTheTopLeft)
{
    int labels = 2;
    probe.draw = [&] {
        for (int i = 0; i < labels; ++i) {
            Layout::Label("row", Plate(), {Layout::Height(10)});
        }
    };
    // Labels kept from earlier passes would add up to six here and push the first row down from 0.
    Frames(3);
    EXPECT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Rectangles().front().y, 0);
    labels = 0;
    Frames(1);
    EXPECT_TRUE(GUI::LastPass()->Commands().empty());
}

TEST_F(GuiTest, UnmatchedGroupsAreOneErrorLineAndTheNextPassStartsOver)
{
    // The draw function reads this on each pass: true gives an end without a begin, false a begin
    // without an end.
    bool end = true;
    probe.draw = [&] {
        if (end) {
            Layout::EndHorizontal();
        } else {
            Layout::BeginHorizontal();
        }
        Layout::Label("x", Plate(), {Layout::Width(10), Layout::Height(10)});
    };
    Frames(1);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"GUI: EndHorizontal without a BeginHorizontal: the call is ignored"});
    log.Clear();
    end = false;
    Frames(1);
    // A group left open is not reported yet at this point; its error shows up with the next pass.
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    probe.draw = [&] { Layout::Label("x", Plate(), {Layout::Width(10), Layout::Height(10)}); };
    Frames(1);
    // The pass just run is balanced, so this error is about the one before. The label at {0, 0}
    // shows that the open group was not carried over.
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("left 1 horizontal group(s) open"), std::string::npos);
    EXPECT_EQ(Rectangles(), (std::vector<Rect>{{0, 0, 10, 10}}));
}

TEST_F(GuiTest, AChangeToTheSkinShowsInTheNextCall)
{
    probe.draw = [&] { Layout::Label("x", GUI::CurrentSkin().label); };
    Frames(1);
    // Changes the skin in place between two frames; the draw function asks for the skin again on
    // each pass and must get the new colour.
    GUI::CurrentSkin().label.textColor = Color::Magenta();
    Frames(1);
    ASSERT_EQ(Lines().size(), 1u);
    const auto commands = GUI::LastPass()->Commands();
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const auto& c) {
        return c.kind == GUI::DrawCommand::Kind::Text && c.color == Color::Magenta();
    }));
}

} // namespace
