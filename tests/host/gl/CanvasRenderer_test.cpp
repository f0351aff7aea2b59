/*
 * Checks how canvases, images and labels come out on screen by building small UI trees, drawing
 * them offscreen and reading the pixels back. Helpers make a canvas and hang images of a known
 * pixel size under it; a test then calls Draw and compares single pixels, or scans the whole
 * picture for ink where the glyphs' exact shape does not matter. Pictures are indexed from the
 * bottom left, as the canvas rectangles are. Tests that need the bare sky as a reference draw it
 * before they add a canvas, since a draw shows whatever the scene holds at that moment.
 */
#include "host/gl/CanvasRenderer.hpp"
#include "platform/particles/ParticleSystem.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "tests/host/desktop/OffscreenFixture.hpp"

#include <string>

using namespace Engine;

namespace {

class CanvasRendererTest : public OffscreenTest {
protected:
    GameObject& AddCanvas(int sortingOrder = 0)
    {
        GameObject& object = GameObject::Create("Canvas");
        object.AddComponent<RectTransform>();
        object.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return object;
    }

    /// An image at a pixel rectangle (x, y from the bottom left) under parent.
    Image& AddImage(GameObject& parent, Rect pixels, Color color)
    {
        GameObject& object = GameObject::Create("Image");
        object.transform().SetParent(&parent.transform());
        auto& rect = object.AddComponent<RectTransform>();
        // With both anchors and the pivot on the bottom left corner, anchoredPosition places the
        // image's own bottom left corner and sizeDelta is its full size. Anchors set apart would
        // turn sizeDelta into an addition to the stretched size.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = {pixels.x, pixels.y};
        rect.sizeDelta = {pixels.width, pixels.height};
        auto& image = object.AddComponent<Image>();
        image.color = color;
        return image;
    }

    // The size is fixed in canvas units, not stretched, so it equals the picture's size only while
    // the canvas is at scale 1.
    Image& FullScreen(GameObject& parent, Color color)
    {
        return AddImage(parent, {0, 0, static_cast<float>(Width), static_cast<float>(Height)}, color);
    }

    static bool Near(Color a, Color b) { return Difference(a, b) < 0.01f; }
};

TEST_F(CanvasRendererTest, ImageCoversTheSceneInItsColour)
{
    AddCamera();
    AddMesh(PrimitiveType::Cube, Color::Red());
    FullScreen(AddCanvas(), Color::Green());
    const Screenshot shot = Draw();
    EXPECT_TRUE(Near(Centre(shot), Color::Green()));
    EXPECT_TRUE(Near(shot.At(0, 0), Color::Green()));
}

TEST_F(CanvasRendererTest, ParticlesThatAskForItAreDrawnOverTheCanvas)
{
    AddCamera();
    auto& system = GameObject::Create("Confetti").AddComponent<ParticleSystem>();
    // With no speed and a life of 10 seconds, the particles stay piled up at the emitter, in the
    // middle of the view, where the pixel is read.
    system.startSpeed = 0;
    system.startSize = 1.5f;
    system.startLifetime = 10;
    system.startColor = Color::Yellow();
    system.rateOverTime = 600;
    FullScreen(AddCanvas(), Color::Green());
    Frames(3);
    // With no particle alive, the check for green below would pass without showing anything about
    // the order.
    ASSERT_GT(system.ParticleCount(), 0);
    EXPECT_TRUE(Near(Centre(Draw()), Color::Green())) << "under the canvas";
    // No frame runs between the two draws, so the flag has to take effect in the drawing itself.
    // Red is what tells the outcomes apart: yellow has it, the green cover does not.
    system.drawOverCanvas = true;
    const Color over = Centre(Draw());
    EXPECT_TRUE(over.r > 0.8f && over.g > 0.8f && over.b < 0.5f) << over.r << " " << over.g << " " << over.b;
}

TEST_F(CanvasRendererTest, RectanglesCountFromTheBottomLeft)
{
    // 20 by 10 pixels from the corner fill columns 0 to 19 and rows 0 to 9. So (19, 9) is the last
    // pixel inside, (20, 2) and (2, 10) are the first ones outside, and row Height - 3 would be
    // blue if rows counted from the top.
    AddImage(AddCanvas(), {0, 0, 20, 10}, Color::Blue());
    const Screenshot shot = Draw();
    EXPECT_TRUE(Near(shot.At(2, 2), Color::Blue()));
    EXPECT_TRUE(Near(shot.At(19, 9), Color::Blue()));
    EXPECT_FALSE(Near(shot.At(20, 2), Color::Blue()));
    EXPECT_FALSE(Near(shot.At(2, 10), Color::Blue()));
    EXPECT_FALSE(Near(shot.At(2, Height - 3), Color::Blue()));
}

TEST_F(CanvasRendererTest, TranslucentImageBlends)
{
    const Color sky = Centre(Draw());
    // Black at alpha 0.5 leaves half of what lies behind it: 0.5 * 0 + 0.5 * sky.
    FullScreen(AddCanvas(), Color(0, 0, 0, 0.5f));
    EXPECT_LT(Difference(Centre(Draw()), sky * 0.5f), 0.02f);
}

TEST_F(CanvasRendererTest, HiddenImagesAreNotDrawn)
{
    const Color sky = Centre(Draw());
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing and work through their
        // two arguments.
        void (*hide)(GameObject& canvas, Image& image);
    };
    // The nested case puts a disabled canvas on the image's own object while the outer canvas
    // stays enabled: the nearest canvas decides, not the root.
    const Case cases[] = {
        {"disabled image", [](GameObject&, Image& image) { image.SetEnabled(false); }},
        {"inactive object", [](GameObject&, Image& image) { image.gameObject().SetActive(false); }},
        {"disabled canvas",
         [](GameObject& canvas, Image&) { canvas.GetComponent<Canvas>()->SetEnabled(false); }},
        {"disabled nested canvas",
         [](GameObject&, Image& image) { image.gameObject().AddComponent<Canvas>().SetEnabled(false); }},
        {"clear colour", [](GameObject&, Image& image) { image.color = Color::Clear(); }},
    };
    for (const Case& c : cases) {
        GameObject& canvas = AddCanvas();
        c.hide(canvas, FullScreen(canvas, Color::Green()));
        EXPECT_LT(Difference(Centre(Draw()), sky), 0.01f) << c.name;
        // Each case starts from a fresh canvas, so the state one case switches off cannot hide the
        // next one's image.
        runtime.DestroyImmediate(canvas);
    }
}

TEST_F(CanvasRendererTest, HigherSortingOrderAndLaterSiblingsLieOnTop)
{
    // The canvas meant to lie on top is created first, so drawing in order of creation would fail.
    // Within it the order of siblings decides: red, then black, then white, which leaves white in
    // the corner and red elsewhere.
    GameObject& top = AddCanvas(5);
    FullScreen(top, Color::Red());
    GameObject& below = AddCanvas(0);
    FullScreen(below, Color::Blue());
    AddImage(below, {0, 0, 10, 10}, Color::Green());
    AddImage(top, {0, 0, 10, 10}, Color::Black());
    AddImage(top, {0, 0, 10, 10}, Color::White());
    const Screenshot shot = Draw();
    EXPECT_TRUE(Near(Centre(shot), Color::Red()));
    EXPECT_TRUE(Near(shot.At(5, 5), Color::White()));
}

TEST_F(CanvasRendererTest, LabelsSitInTheirRectangleByAlignment)
{
    GameObject& canvas = AddCanvas();
    FullScreen(canvas, Color::White());
    GameObject& object = GameObject::Create("Label");
    object.transform().SetParent(&canvas.transform());
    object.AddComponent<RectTransform>().StretchToParent();
    auto& label = object.AddComponent<Text>();
    label.text = "MW";
    label.fontSize = 20;
    label.color = Color::Black();

    // The darkest pixel row, counted from the bottom, and whether any ink lies left of the middle.
    auto ink = [&](int& row, bool& left) {
        const Screenshot shot = Draw();
        float darkest = 1;
        // Stays -1 if no pixel is darker than white, which then fails the lower bound of every
        // case.
        row = -1;
        left = false;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const float value = shot.At(x, y).r;
                // Left means the left quarter of the picture, so a centred label, whose glyphs
                // reach to both sides of the middle, does not count.
                if (value < 0.5f && x < Width / 4) {
                    left = true;
                }
                // Strictly darker, so of several equally dark rows the lowest one is kept.
                if (value < darkest) {
                    darkest = value;
                    row = y;
                }
            }
        }
    };
    struct Case {
        TextAnchor alignment;
        int lowestRow;
        int highestRow;
        bool inkOnTheLeft;
    };
    // Each band is about one line of size 20 with a little slack. At a height of 128 the upper
    // band is rows 106 to 127, the middle one 53 to 75 and the lower one 0 to 21.
    const Case cases[] = {
        {TextAnchor::UpperLeft, Height - 22, Height - 1, true},
        {TextAnchor::UpperCenter, Height - 22, Height - 1, false},
        {TextAnchor::MiddleCenter, Height / 2 - 11, Height / 2 + 11, false},
        {TextAnchor::MiddleLeft, Height / 2 - 11, Height / 2 + 11, true},
        {TextAnchor::LowerCenter, 0, 21, false},
    };
    for (const Case& c : cases) {
        label.alignment = c.alignment;
        int row = 0;
        bool left = false;
        ink(row, left);
        EXPECT_GE(row, c.lowestRow) << static_cast<int>(c.alignment);
        EXPECT_LE(row, c.highestRow) << static_cast<int>(c.alignment);
        EXPECT_EQ(left, c.inkOnTheLeft) << static_cast<int>(c.alignment);
    }
}

TEST_F(CanvasRendererTest, LongLabelsWrapAtSpaces)
{
    GameObject& canvas = AddCanvas();
    FullScreen(canvas, Color::White());
    GameObject& object = GameObject::Create("Label");
    object.transform().SetParent(&canvas.transform());
    object.AddComponent<RectTransform>().StretchToParent();
    auto& label = object.AddComponent<Text>();
    label.fontSize = 16;
    label.color = Color::Black();
    label.alignment = TextAnchor::UpperLeft;
    auto inkedRows = [&] {
        const Screenshot shot = Draw();
        int rows = 0;
        int rightmost = 0;
        for (int y = 0; y < shot.height; ++y) {
            bool inked = false;
            for (int x = 0; x < shot.width; ++x) {
                // Red alone is enough to find ink on white: black and the blue of the coloured
                // text below both have none.
                if (shot.At(x, y).r < 0.5f) {
                    inked = true;
                    rightmost = std::max(rightmost, x);
                }
            }
            rows += inked ? 1 : 0;
        }
        return std::pair{rows, rightmost};
    };
    label.text = "go";
    const auto [oneLine, oneLineRight] = inkedRows();
    label.text = "go go go go go go go go";
    const auto [wrapped, wrappedRight] = inkedRows();
    // Two lines of the same word would ink exactly twice the rows of one, so more than twice takes
    // at least three lines.
    EXPECT_GT(wrapped, 2 * oneLine);
    EXPECT_LT(wrappedRight, Width);
    label.text = "<b>go</b>\n<color=#0000FF>go</color>";
    const auto [twoLines, twoLinesRight] = inkedRows();
    EXPECT_GT(twoLines, oneLine);
}

TEST_F(CanvasRendererTest, LabelFollowsTheCanvasScale)
{
    GameObject& canvas = AddCanvas();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    FullScreen(canvas, Color::White()).rectTransform()->StretchToParent();
    GameObject& object = GameObject::Create("Label");
    object.transform().SetParent(&canvas.transform());
    object.AddComponent<RectTransform>().StretchToParent();
    auto& label = object.AddComponent<Text>();
    label.text = "I";
    label.fontSize = 10;
    label.color = Color::Black();
    auto inkHeight = [&] {
        const Screenshot shot = Draw();
        // Starting values that any inked pixel replaces. With no ink the result is negative, -1 -
        // height + 1, and the comparison of the two heights fails.
        int low = shot.height, high = -1;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                if (shot.At(x, y).r < 0.5f) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
            }
        }
        return high - low + 1;
    };
    const int single = inkHeight();
    scaler.scaleFactor = 3;
    // A rounding error of one pixel in the single height counts three times here: a height of 7
    // allows 18 to 24.
    EXPECT_NEAR(inkHeight(), 3 * single, 3);
}

} // namespace
