/*
 * Checks immediate-mode GUI drawing by running GUI calls inside a real frame and reading the
 * picture afterwards. Pass hands a function to a behaviour in the scene, the frame calls it
 * through OnGUI, and Draw then paints what that pass left behind. GUI coordinates run down from
 * the top while pictures are indexed from the bottom, so GUI row r is picture row Height - 1 - r.
 */
#include "host/gl/GuiPainter.hpp"

#include "platform/gui/GUI.hpp"
#include "platform/gui/Layout.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "tests/host/desktop/OffscreenFixture.hpp"

#include <functional>

using namespace Engine;

namespace {

class GuiDrawer : public Behaviour {
public:
    // Must be set before a frame runs, since calling an empty std::function throws.
    std::function<void()> draw;

protected:
    void OnGUI() override { draw(); }
};

class GuiPainterTest : public OffscreenTest {
protected:
    /// One frame with the given GUI calls, then the picture.
    Screenshot Pass(std::function<void()> calls)
    {
        // The function stays in the drawer after Pass returns, so whatever it captures by
        // reference must outlive any later frame.
        drawer.draw = std::move(calls);
        runtime.Frame(1.0f / 60);
        return Draw();
    }

    static bool Near(Color a, Color b) { return Difference(a, b) < 0.02f; }

    GuiDrawer& drawer = GameObject::Create("Drawer").AddComponent<GuiDrawer>();
};

TEST_F(GuiPainterTest, RectanglesCountFromTheTopLeftAndLieOverTheCanvas)
{
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& cover = GameObject::Create("Cover");
    cover.transform().SetParent(&canvas.transform());
    cover.AddComponent<RectTransform>().StretchToParent();
    cover.AddComponent<Image>().color = Color::Green();

    GUI::Style plate;
    plate.background = Color::Red();
    const Screenshot shot = Pass([&] {
        // An empty text leaves just the background: columns 0 to 19 and GUI rows 0 to 9, which are
        // picture rows Height - 1 down to Height - 10.
        GUI::Layout::Label("", plate, {GUI::Layout::Width(20), GUI::Layout::Height(10)});
    });
    // GUI rows count down from the top; the picture's up from the bottom.
    EXPECT_TRUE(Near(shot.At(1, Height - 1), Color::Red()));
    EXPECT_TRUE(Near(shot.At(19, Height - 10), Color::Red()));
    EXPECT_TRUE(Near(shot.At(20, Height - 1), Color::Green()));
    EXPECT_TRUE(Near(shot.At(1, Height - 11), Color::Green()));
}

TEST_F(GuiPainterTest, TextIsPaintedInItsColourAndCutToItsCell)
{
    GUI::Style style;
    style.textColor = Color::White();
    style.background = Color::Black();
    style.fontSize = 24;
    // Unwrapped, the ten wide letters form one line far longer than the 40 pixel cell, so there is
    // something to cut off.
    style.wordWrap = false;
    const Screenshot shot = Pass([&] {
        GUI::Layout::Label("WWWWWWWWWW", style, {GUI::Layout::Width(40), GUI::Layout::Height(30)});
    });
    int bright = 0, outside = 0;
    for (int y = Height - 30; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const bool lit = shot.At(x, y).r > 0.6f;
            (x < 40 ? bright : outside) += lit ? 1 : 0;
        }
    }
    // Proves that text was painted at all; otherwise finding none outside the cell would mean
    // nothing.
    EXPECT_GT(bright, 40);
    EXPECT_EQ(outside, 0) << "the text runs on past its cell";
}

TEST_F(GuiPainterTest, APassWithoutGuiCallsPaintsNothing)
{
    const Color sky = Centre(Pass([] {}));
    GUI::Style plate;
    plate.background = Color::Blue();
    Pass([&] { GUI::Layout::Label("", plate, {GUI::Layout::Width(Width), GUI::Layout::Height(Height)}); });
    // Drawing again without a frame repeats the last pass, so the blue is still there. It takes a
    // new frame with no GUI calls to clear it.
    EXPECT_TRUE(Near(Centre(Draw()), Color::Blue()));
    EXPECT_TRUE(Near(Centre(Pass([] {})), sky));
}

} // namespace
