#include "host/desktop/DesktopHost.hpp"

#include "game/AutoplayBot.hpp"

#include "OffscreenFixture.hpp"
#include "PointerRecorder.hpp"
#include "platform/core/Application.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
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
    EXPECT_EQ(host->Run(runtime, [&] { return ++asked < 3; }), 3);
    EXPECT_EQ(Time::FrameCount() - before, 3);
    EXPECT_FALSE(host->QuitRequested());
}

TEST_F(DesktopHostTest, MultisamplingIsAskedForAndOffUnderSoftwareGlByDefault)
{
    EXPECT_EQ(host->Samples(), 4) << host->Renderer();
    host.reset();
    auto plain = std::make_unique<DesktopHost>(Width, Height, "splitrail test", true, 0);
    EXPECT_EQ(plain->Samples(), 0);
    const std::string renderer = plain->Renderer();
    plain.reset();
    auto automatic = std::make_unique<DesktopHost>(Width, Height, "splitrail test", true);
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.find(software) != std::string::npos) {
            EXPECT_EQ(automatic->Samples(), 0) << renderer;
        }
    }
}

/// Resident memory of this process in bytes (Linux).
std::size_t ResidentBytes()
{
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
    Application::SetPersistentDataPath(data.Path());
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    host.reset();
    host = std::make_unique<DesktopHost>(540, 960, "splitrail test", true, 4);
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    // The bot plays, so sparks fly and labels change as in a real game.
    AutoplayBot bot;
    bot.Think();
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
    const std::size_t grown = after > before ? after - before : 0;
    EXPECT_LT(grown, std::size_t{40} << 20) << "grew by " << (grown >> 20) << " MB over 100 frames";
    StoredSettings::Close();
}

TEST_F(DesktopHostTest, FramesOfAFixedLengthWhateverTheyTake)
{
    host->SetFixedFrameSeconds(0.05f);
    const float before = Time::GameTime();
    int asked = 0;
    host->Run(runtime, [&] { return ++asked < 4; });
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
        host.reset();
        SetUp();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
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
    SDL_Event byTouch = press;
    byTouch.button.which = SDL_TOUCH_MOUSEID;
    for (SDL_Event* event : {&press, &touch, &byTouch}) {
        ASSERT_EQ(SDL_PushEvent(event), 1) << SDL_GetError();
    }
    host->Run(runtime, [] { return false; });

    ASSERT_EQ(recorder.presses.size(), 2u);
    EXPECT_EQ(recorder.presses[0].pointerId, PointerInput::MousePointerId);
    EXPECT_FLOAT_EQ(recorder.presses[0].position.x, 5.5f);
    EXPECT_FLOAT_EQ(recorder.presses[0].position.y, 5.5f);
    EXPECT_EQ(recorder.presses[1].pointerId, 0);
    EXPECT_FLOAT_EQ(recorder.presses[1].position.x, Width * 0.25f);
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
    unsigned char* pixels = stbi_load((dir / "frame.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, Width);
    EXPECT_EQ(height, Height);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + drawn.rgba.size()), drawn.rgba);
    stbi_image_free(pixels);
    EXPECT_TRUE(IsReddish(Centre(drawn)));
}

} // namespace
