/*
 * Runs the desktop host offscreen against a live runtime and checks its frame loop, its clock, its
 * input and its saved pictures. Events are pushed onto SDL's own queue first, and the following
 * Run picks them up and turns them into a quit or into interface pointers. The callback given to
 * Run decides after how many frames it returns, so the loop ends without a window to close.
 */
#include "host/desktop/DesktopHost.hpp"

#include "OffscreenFixture.hpp"
#include "PointerRecorder.hpp"
#include "platform/loop/Time.hpp"
#include "support/TempDir.hpp"

#include <SDL2/SDL.h>
#include <stb/stb_image.h>

using namespace Engine;

namespace {

class DesktopHostTest : public OffscreenTest {};

TEST_F(DesktopHostTest, RunStepsTheRuntimeAndDrawsUntilToldToStop)
{
    AddCamera();
    AddMesh(PrimitiveType::Cube, Color::Red());
    const int before = Time::FrameCount();
    int asked = 0;
    // The answers are true, true, false, and three frames come of them: the frame that goes with
    // the false answer still runs.
    EXPECT_EQ(host->Run(runtime, [&] { return ++asked < 3; }), 3);
    EXPECT_EQ(Time::FrameCount() - before, 3);
    EXPECT_FALSE(host->QuitRequested());
}

TEST_F(DesktopHostTest, FramesOfAFixedLengthWhateverTheyTake)
{
    host->SetFixedFrameSeconds(0.05f);
    const float before = Time::GameTime();
    int asked = 0;
    host->Run(runtime, [&] { return ++asked < 4; });
    EXPECT_EQ(Time::DeltaTime(), 0.05f);
    // Four frames of 0.05 s make 0.2 s; the tolerance allows for float sums.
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
        // Destroying the old host first keeps two from existing at once and gives the second event
        // a host that has not been asked to quit.
        host.reset();
        SetUp();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        // No callback here, so the event alone ends the loop, and it does so before a first frame.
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
    // SDL counts rows from the top: row 122 of 128 has its middle 5.5 pixels above the bottom
    // edge.
    press.button.y = Height - 6;
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 77;
    touch.tfinger.x = 0.25f;
    touch.tfinger.y = 0.75f;
    SDL_Event byTouch = press;
    // SDL marks mouse events it makes out of touches with this id. They have to be dropped, or one
    // finger would press twice: three events go in, two presses come out.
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
    // Asking for four channels gives RGBA whatever the file holds, so the buffer has the same
    // length as drawn.rgba, 72 * 128 * 4 bytes.
    unsigned char* pixels = stbi_load((dir / "frame.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, Width);
    EXPECT_EQ(height, Height);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + drawn.rgba.size()), drawn.rgba);
    stbi_image_free(pixels);
    EXPECT_TRUE(IsReddish(Centre(drawn)));
}

} // namespace
