/*
 * Drives a real desktop host offscreen, through its frame loop, its event queue and the pixels it
 * draws. Most tests push SDL events or place objects, call Run or RenderOnce, and then look at the
 * runtime's clock, the recorded pointer presses or a screenshot. Run asks its callback after each
 * frame, so a callback that returns false at once gives exactly one frame, which is how pushed
 * events and a new window size are taken in. The second half loads the shipped scene 0 in windows
 * of several sizes and checks that picture and clicks both follow the letterboxed view.
 */
#include "host/desktop/DesktopHost.hpp"

#include "game/AutoplayBot.hpp"

#include "OffscreenFixture.hpp"
#include "PointerRecorder.hpp"
#include "host/gl/Letterbox.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/Application.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Text.hpp"
#include "support/TempDir.hpp"

#include <fstream>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>
#include <unistd.h>

using namespace Engine;

namespace {

class DesktopHostTest : public OffscreenTest {};

TEST_F(DesktopHostTest, RunStepsTheRuntimeAndDrawsUntilToldToStop)
{
    AddCamera();
    AddMesh(PrimitiveType::Cube, Color::Red());
    const int before = Time::FrameCount();
    int asked = 0;
    // The callback says yes after frames 1 and 2 and no after frame 3, so three frames are drawn
    // and Run returns that count.
    EXPECT_EQ(host->Run(runtime, [&] { return ++asked < 3; }), 3);
    EXPECT_EQ(Time::FrameCount() - before, 3);
    EXPECT_FALSE(host->QuitRequested());
}

TEST_F(DesktopHostTest, MultisamplingIsAskedForAndOffUnderSoftwareGlByDefault)
{
    EXPECT_EQ(host->Samples(), 4) << host->Renderer();
    // The fixture's host is let go before another is made, so that only one host exists at a time.
    host.reset();
    auto plain = std::make_unique<DesktopHost>(Width, Height, "splitrail test", true, 0);
    EXPECT_EQ(plain->Samples(), 0);
    // Copied into a string, because the host that gave the name is destroyed on the next line.
    const std::string renderer = plain->Renderer();
    plain.reset();
    auto automatic = std::make_unique<DesktopHost>(Width, Height, "splitrail test", true);
    // Names of Mesa's software renderers. On other renderers none of them matches, and the default
    // is not checked.
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.find(software) != std::string::npos) {
            EXPECT_EQ(automatic->Samples(), 0) << renderer;
        }
    }
}

/// Resident memory of this process in bytes (Linux).
std::size_t ResidentBytes()
{
    // The first two fields of statm are the total and the resident size, both in pages: 1000
    // resident pages of 4096 bytes are 4096000 bytes. If the file can't be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(DesktopHostTest, FramesOffscreenDoNotPileUp)
{
    // The game's own scene at full size and multisampled, where a frame left queued holds about one
    // screen of pixels (2 MB).
    TempDir data;
    // Points the stored data at a temporary directory before the scene loads, so the bot's game
    // does not touch a player's own.
    Application::SetPersistentDataPath(data.Path());
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    host.reset();
    host = std::make_unique<DesktopHost>(540, 960, "splitrail test", true, 4);
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    // The bot plays, so sparks fly and labels change as in a real game.
    AutoplayBot bot;
    bot.Think();
    // Sixty frames of warm-up come before the first measurement, so that memory taken once at the
    // start is not counted as growth. The lambda is mutable because it counts in its own captured
    // n.
    host->Run(runtime, [&, n = 0]() mutable {
        bot.Think();
        return ++n < 60;
    });
    const std::size_t before = ResidentBytes();
    host->Run(runtime, [&, n = 0]() mutable {
        bot.Think();
        return ++n < 100;
    });
    const std::size_t after = ResidentBytes();
    // The sizes are unsigned, so a process that shrank would otherwise wrap round to a huge
    // growth.
    const std::size_t grown = after > before ? after - before : 0;
    // The limit is 40 MB. If all 100 frames stayed queued at about 2 MB each, the growth would be
    // near 200 MB, well clear of ordinary noise.
    EXPECT_LT(grown, std::size_t{40} << 20) << "grew by " << (grown >> 20) << " MB over 100 frames";
    // Closed while the temporary directory is still in scope, since the persistent data path leads
    // there.
    StoredSettings::Close();
}

TEST_F(DesktopHostTest, FramesOfAFixedLengthWhateverTheyTake)
{
    host->SetFixedFrameSeconds(0.05f);
    const float before = Time::GameTime();
    int asked = 0;
    host->Run(runtime, [&] { return ++asked < 4; });
    // Exact equality is right here, as the step is handed on unchanged. The total below is a sum
    // of four floats and needs a tolerance.
    EXPECT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_NEAR(Time::GameTime() - before, 0.2f, 1e-5f);
}

TEST_F(DesktopHostTest, EscapeOrClosingTheWindowQuits)
{
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (SDL_Event event : {escape, quit}) {
        // Each event gets a fresh host, because the one before has already been told to quit. The
        // event is pushed only after the new host is up.
        host.reset();
        SetUp();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // Nothing but the event ends this Run. The result of 0 shows that events are handled
        // before the first frame is drawn.
        EXPECT_EQ(host->Run(runtime), 0) << event.type;
        EXPECT_TRUE(host->QuitRequested());
    }
}

TEST_F(DesktopHostTest, MouseAndFingersReachTheInterfaceAsPointers)
{
    PointerRecorder& recorder = PointerRecorder::OverTheScreen();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 5;
    press.button.y = Height - 6;
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 77;
    touch.tfinger.x = 0.25f;
    touch.tfinger.y = 0.75f;
    // SDL also reports a touch as a mouse press marked with this id. The host must drop it, or one
    // tap would count twice, so three events leave two presses.
    SDL_Event byTouch = press;
    byTouch.button.which = SDL_TOUCH_MOUSEID;
    for (SDL_Event* event : {&press, &touch, &byTouch}) {
        ASSERT_EQ(SDL_PushEvent(event), 1) << SDL_GetError();
    }
    host->Run(runtime, [] { return false; });

    ASSERT_EQ(recorder.presses.size(), 2u);
    EXPECT_EQ(recorder.presses[0].pointerId, PointerInput::MousePointerId);
    // SDL counts rows from the top and the interface from the bottom, and a click means the centre
    // of its pixel: row 122 of 128 becomes 128 - 122 - 0.5 = 5.5, and column 5 becomes 5.5.
    EXPECT_FLOAT_EQ(recorder.presses[0].position.x, 5.5f);
    EXPECT_FLOAT_EQ(recorder.presses[0].position.y, 5.5f);
    // The first finger down is pointer 0, whatever id SDL gave it.
    EXPECT_EQ(recorder.presses[1].pointerId, 0);
    EXPECT_FLOAT_EQ(recorder.presses[1].position.x, Width * 0.25f);
    // Finger positions are fractions of the window, also from the top: 0.75 down is 0.25 up, or 32
    // of 128 pixels.
    EXPECT_FLOAT_EQ(recorder.presses[1].position.y, Height * 0.25f);
}

TEST_F(DesktopHostTest, SaveScreenshotWritesTheDrawnFrame)
{
    AddCamera();
    AddMesh(PrimitiveType::Cube, Color::Red());
    host->RenderOnce(runtime);
    const Screenshot drawn = host->ReadPixels();
    TempDir dir;
    ASSERT_TRUE(host->SaveScreenshot(dir / "frame.png"));
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, so the bytes can be compared
    // directly with the screenshot's.
    unsigned char* pixels = stbi_load((dir / "frame.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, Width);
    EXPECT_EQ(height, Height);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + drawn.rgba.size()), drawn.rgba);
    stbi_image_free(pixels);
    EXPECT_TRUE(IsReddish(Centre(drawn)));
}

} // namespace

// The shipped scene 0 in windows of the game's shape and of a landscape shape: the game keeps its 9:16
// view, letterboxed, so its start hint stays whole on screen and a click lands where the player sees it.
namespace {

/// A window opened at one size and shown at another (the player resized it after the scene loaded).
struct Window {
    int width;
    int height;
    int openedWidth;
    int openedHeight;
};

// GoogleTest finds this by its argument's type, so it must stay in the same namespace as Window.
// Failures then name a case as "1280x720-opened-at-540x960" instead of dumping its bytes.
void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.width << "x" << w.height << "-opened-at-" << w.openedWidth << "x" << w.openedHeight;
}

// Loads scene 0 in a window of the opened size, then resizes the window to the tested size. Each
// test therefore starts with a layout that has already had to follow a resize, or with an
// unchanged one where both sizes agree.
class LetterboxedSceneTest : public RuntimeTest, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override
    {
        try {
            host = std::make_unique<DesktopHost>(GetParam().openedWidth, GetParam().openedHeight,
                                                 "splitrail test", true);
            host->SetLetterboxed(true); // as the game asks
        } catch (const DisplayError& error) {
            GTEST_SKIP() << "no offscreen GL 3.3 context here: " << error.what();
        }
        Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
        // Stored progress is wiped before the scene loads, so each case starts from the same first
        // state.
        StoredSettings::DeleteAll();
        ASSERT_TRUE(SceneManager::LoadSceneList());
        ASSERT_TRUE(SceneManager::LoadSceneNow(0));
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), GetParam().width, GetParam().height);
        // One frame lets the host notice the new size and lay the scene out again; the checks
        // below and the tests rely on it.
        host->Run(runtime, [] { return false; });
        ASSERT_EQ(host->PixelWidth(), GetParam().width) << "the window takes its size";
        ASSERT_EQ(host->PixelHeight(), GetParam().height);
    }

    // Looks the label up by its path under the canvas, so scene 0 must keep these object names.
    Text& Hint()
    {
        return *scene().Find("Canvas")->transform().Find("InputPanel/Hint")->GetComponent<Text>();
    }

    std::unique_ptr<DesktopHost> host;
};

TEST_P(LetterboxedSceneTest, TheViewKeepsThePortraitShapeAndTheScreenIsThatView)
{
    const Viewport view = host->View();
    // In a 1280x720 window the view keeps the full height and is about 405 wide, while a 540x960
    // window is filled completely.
    EXPECT_EQ(view, Letterbox(GetParam().width, GetParam().height));
    EXPECT_NEAR(static_cast<float>(view.width) / static_cast<float>(view.height), 9.0f / 16.0f, 0.01f);
    // The game is told the size of the view, not of the window, so its layout never reaches into
    // the bars.
    EXPECT_EQ(Screen::Width(), view.width);
    EXPECT_EQ(Screen::Height(), view.height);
}

TEST_P(LetterboxedSceneTest, TheStartHintIsWhollyOnScreenAndTheBarsAreBlack)
{
    ASSERT_TRUE(Hint().gameObject().ActiveInHierarchy());
    host->RenderOnce(runtime);
    const Screenshot withHint = host->ReadPixels();
    // Only the component is switched off, so the hint should be all that differs between the two
    // pictures.
    Hint().SetEnabled(false);
    host->RenderOnce(runtime);
    const Screenshot without = host->ReadPixels();

    // The hint's pixels are those that change when it goes.
    int count = 0;
    // The bounds start inside out, so the first changed pixel sets all four. If none changes, the
    // count check stops the test before they are used.
    int left = withHint.width, right = -1, bottom = withHint.height, top = -1;
    for (int y = 0; y < withHint.height; ++y) {
        for (int x = 0; x < withHint.width; ++x) {
            if (Difference(withHint.At(x, y), without.At(x, y)) > 0.05f) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
    }
    const Viewport view = host->View();
    ASSERT_GT(count, 100) << "the hint shows";
    // Wholly inside the view, clear of its edges: nothing of it is cut off.
    EXPECT_GT(left, view.x + 1);
    // The view's last column is view.x + view.width - 1, so this leaves at least two clear
    // columns, the same as on the left.
    EXPECT_LT(right, view.x + view.width - 2);
    EXPECT_GT(bottom, view.y + 1);
    EXPECT_LT(top, view.y + view.height - 2);
    // The bars are sampled on a coarse grid, with each point on the left mirrored on the right.
    // Where the view fills the width, view.x is 0 and nothing is checked.
    for (int y = 0; y < withHint.height; y += 7) {
        for (int x = 0; x < view.x; x += 5) {
            EXPECT_LT(Difference(withHint.At(x, y), Color::Black()), 0.01f) << x << ", " << y;
            EXPECT_LT(Difference(withHint.At(withHint.width - 1 - x, y), Color::Black()), 0.01f);
        }
    }
}

TEST_P(LetterboxedSceneTest, AClickInTheMiddleOfTheWindowReachesThePanelInItsMiddle)
{
    auto& panel =
        *scene().Find("Canvas")->transform().Find("InputPanel")->GetComponent<Kelvane::InputPanel>();
    std::vector<Vector2> presses;
    panel.OnPointerDownFullInfo.AddListener(
        [&](PointerEventData& data) { presses.push_back(data.position); });
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = GetParam().width / 2;
    press.button.y = GetParam().height / 2;
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    host->Run(runtime, [] { return false; });

    ASSERT_EQ(presses.size(), 1u);
    const Rect rect = panel.GetComponent<RectTransform>()->ScreenRect();
    // One pixel of tolerance covers the half pixel of the click's centre and the rounding of the
    // view's place.
    EXPECT_NEAR(presses[0].x, rect.x + rect.width / 2, 1.0f);
    EXPECT_NEAR(presses[0].y, rect.y + rect.height / 2, 1.0f);
}

// Both shapes as opened, then each one opened in the other's shape and resized.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxedSceneTest,
                         ::testing::Values(Window{540, 960, 540, 960}, Window{1280, 720, 1280, 720},
                                           Window{1280, 720, 540, 960}, Window{540, 960, 1280, 720}));

} // namespace
