// The shipped scene 0 with the debug tools on, drawn offscreen at the window's size: what a developer
// sees after tapping the debug controls, checked in pixels against the surfaces behind.
#include "OffscreenFixture.hpp"
#include "debug/DebugLayer.hpp"
#include "debug/GUIDebugger.hpp"
#include "host/desktop/DesktopHost.hpp"
#include "host/gl/DisplayError.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "support/RuntimeFixture.hpp"

#include <functional>
#include <memory>

using namespace Engine;

namespace {

// Each test taps through the event system, draws one picture offscreen and measures the share of
// pixels of a given colour. Shares rather than exact images leave room for differences in how text
// is drawn.
class DebugToolsTest : public RuntimeTest {
protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;

    void SetUp() override
    {
        try {
            host = std::make_unique<DesktopHost>(Width, Height, "splitrail test", true);
        } catch (const DisplayError& error) {
            // Skipping in SetUp also keeps the test's body from running, so no test meets a null
            // host.
            GTEST_SKIP() << "no offscreen GL 3.3 context here: " << error.what();
        }
        Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
        // Stored values are cleared and the debug layer is switched on before the scene loads, so
        // its objects start from a known state.
        StoredSettings::DeleteAll();
        DebugLayer::SetMode(DebugLayer::Mode::Shown);
        ASSERT_TRUE(SceneManager::LoadSceneList());
        ASSERT_TRUE(SceneManager::LoadSceneNow(0));
        runtime.RunFrames(3, 1.0f / 60);
    }
    void TearDown() override
    {
        // The mode and the assets directory are static and outlive the fixture, so they are put
        // back for later tests.
        DebugLayer::SetMode(DebugLayer::Mode::Hidden);
        Resources::SetAssetsDirectory({});
    }

    static GameObject& Object(std::string_view path)
    {
        GameObject* layer = Runtime::Current().ActiveScene().Find("DebugLayer");
        Transform* found = layer ? layer->transform().Find(path) : nullptr;
        if (found == nullptr) {
            // A missing layer and a wrong path both end here, so the test fails with the path
            // named instead of following a null pointer.
            throw std::runtime_error("no object DebugLayer/" + std::string(path));
        }
        return found->gameObject();
    }
    /// The pixels of an interface object's rectangle (origin bottom left).
    static Rect PixelsOf(std::string_view path)
    {
        return Object(path).GetComponent<RectTransform>()->ScreenRect();
    }

    /// A tap at a screen position (origin bottom left) routed in one frame, then the picture.
    Screenshot TapAt(Vector2 at)
    {
        auto& events = runtime.GetService<EventSystem>();
        // Press and release are both queued before the frame runs, and the picture is drawn after
        // it, so it shows the result of the tap.
        events.PointerDown(0, at);
        events.PointerUp(0, at);
        runtime.Frame(1.0f / 60);
        return Draw();
    }
    Screenshot Draw()
    {
        host->RenderOnce(runtime);
        return host->ReadPixels();
    }

    /// The share of pixels inside area for which test holds.
    static float Share(const Screenshot& shot, Rect area, const std::function<bool(Color)>& test)
    {
        int hits = 0, total = 0;
        // Edges are cut to whole pixels and the far edge is left out: x = 10.6 with width 5 covers
        // columns 10 to 14.
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                ++total;
                hits += test(shot.At(x, y)) ? 1 : 0;
            }
        }
        // An empty area gives 0, which fails a check for a minimum but passes one for a maximum.
        return total ? static_cast<float>(hits) / static_cast<float>(total) : 0;
    }
    static bool Bright(Color c) { return c.r > 0.75f && c.g > 0.75f && c.b > 0.75f; }

    std::unique_ptr<DesktopHost> host;
};

TEST_F(DebugToolsTest, TappingTheDebugButtonShowsThePanelWithItsLabels)
{
    // The rectangle is read while the panel is still closed, so inactive objects must have a
    // usable one too.
    const Rect time = PixelsOf("DebugCanvas/DebugPanel/TimeScaleText");
    const Screenshot closed = Draw();
    const Screenshot open = TapAt(PixelsOf("DebugCanvas/OpenButton").Center());
    ASSERT_TRUE(Object("DebugCanvas/DebugPanel").ActiveSelf());
    // The panel's plate is dark; its labels are light text on it.
    const Rect plate = PixelsOf("DebugCanvas/DebugPanel");
    // A patch just inside the bottom-left corner, away from the labels, so almost all of it should
    // be plate.
    const Rect corner{plate.x + 4, plate.y + 4, 30, 30};
    EXPECT_GT(Share(open, corner, [](Color c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.25f; }), 0.95f);
    for (const char* label : {"DebugCanvas/DebugPanel/TimeScaleText", "DebugCanvas/DebugPanel/LastActionText",
                              "DebugCanvas/DebugPanel/GizmosButton/Label"}) {
        const Rect area = PixelsOf(label);
        // Letters cover little of their rectangle, so one percent of bright pixels is enough to
        // show text.
        EXPECT_GT(Share(open, area, Bright), 0.01f) << label << ": no text drawn";
    }
    EXPECT_LT(Share(closed, time, [](Color c) { return c.r < 0.2f && c.g < 0.2f; }), 0.05f)
        << "before the tap the panel is not there";
}

TEST_F(DebugToolsTest, TappingTheBlackSquareShowsTheWatchersRows)
{
    const Screenshot closed = Draw();
    // The button's black content in the top-right corner.
    EXPECT_GT(Share(closed, {Width - 50.0f, Height - 50.0f, 36, 36},
                    [](Color c) { return c.r + c.g + c.b < 0.05f; }),
              0.95f);
    const auto& style = Object("Watcher").GetComponent<Kelvane::GUIDebugger>()->Settings().guiStyle;
    const float cellLeft = static_cast<float>(style.margin.left);
    // The margin counts down from the top while rectangles count up from the bottom: a margin of
    // 10 would put this edge at 950.
    const float firstRowTop = static_cast<float>(Height - style.margin.top);
    // The label column: nothing of the game's own interface lies there.
    const Rect firstRow{cellLeft, firstRowTop - 72, 144, 72};
    // Hardly anything bright may lie here beforehand, or the check for text after the tap would
    // prove nothing.
    EXPECT_LT(Share(closed, firstRow, Bright), 0.002f);

    // This is the point (510, 930), inside the black square checked above, which spans 490 to 526
    // across and 910 to 946 up.
    const Screenshot open = TapAt({Width - 30.0f, Height - 30.0f});
    ASSERT_TRUE(Object("Watcher").GetComponent<Kelvane::GUIDebugger>()->IsOpened());
    for (int row = 0; row < 5; ++row) {
        // Rows are 72 high and 76 apart, leaving a gap of 4. Row 2 therefore has its bottom edge
        // 224 below the top of the first.
        const Rect area{cellLeft, firstRowTop - 72 - static_cast<float>(row) * 76, 144, 72};
        EXPECT_GT(Share(open, area, Bright), 0.01f) << "row " << row;
        EXPECT_GT(Share(open, area, [](Color c) { return c.r + c.g + c.b < 1.0f; }), 0.5f)
            << "row " << row << " has no plate behind its text";
    }
}

TEST_F(DebugToolsTest, TheFrameRateIsColouredByItsBand)
{
    struct Case {
        float frameSeconds;
        const char* band;
        std::function<bool(Color)> colour;
    };
    // The three colour ranges do not overlap: green needs little red, and orange and red are
    // parted by their green value, above 0.45 or below 0.4. No pixel can count for two bands.
    const Case cases[] = {
        {1.0f / 60, "green", [](Color c) { return c.g > 0.8f && c.r < 0.45f && c.b < 0.45f; }},
        {1.0f / 30, "orange",
         [](Color c) { return c.r > 0.85f && c.g > 0.45f && c.g < 0.8f && c.b < 0.35f; }},
        {1.0f / 10, "red", [](Color c) { return c.r > 0.85f && c.g < 0.4f && c.b < 0.4f; }},
    };
    const Rect area = PixelsOf("DebugCanvas/FrameRate/FpsText");
    for (const Case& c : cases) {
        // 80 frames last about 1.3, 2.7 and 8 seconds, giving the shown rate time to leave the
        // previous case's band.
        runtime.RunFrames(80, c.frameSeconds);
        const Screenshot shot = Draw();
        EXPECT_GT(Share(shot, area, c.colour), 0.02f) << c.band;
        for (const Case& other : cases) {
            // Cases are told apart by address, so each is checked against the other two and not
            // against itself.
            if (&other != &c) {
                EXPECT_LT(Share(shot, area, other.colour), 0.005f) << c.band << " shows " << other.band;
            }
        }
    }
}

} // namespace
