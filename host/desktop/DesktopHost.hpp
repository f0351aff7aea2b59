/// @class Engine::DesktopHost
/// DesktopHost: the game in a resizable window with a GL 3.3 core context. A frame: pump the window's
/// events (mouse and touch to the UI event system; Esc, back or closing quits; controllers come and go),
/// runtime.Frame(dt), draw the scene and the interface, present, pace to Application::TargetFrameRate().
/// The game keeps its portrait shape: its screen is the letterboxed 9:16 view of the drawable (Letterbox),
/// black bars fill the rest. Haptic taps rumble connected game controllers; sound plays once asked for
/// (EnableSound). `offscreen` uses SDL's offscreen driver (software GL, no display) for tests and
/// screenshots: the same drawing, frames of the target length back to back, not in real time.
/// Multisampling: `samples` per pixel, or AutoSamples (4 where the GL draws in hardware, none under
/// software GL). Construction throws DisplayError when no window or context can be had.
#pragma once

#include "host/desktop/FramePacer.hpp"
#include "host/desktop/Screenshot.hpp"
#include "host/gl/Letterbox.hpp"
#include "host/gl/PointerInput.hpp"

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace Engine {

class AudioOutput;
class CanvasRenderer;
class ControllerRumble;
class HapticsBackend;
class Runtime;
class SceneRenderer;
class SoundBackend;

class DesktopHost {
public:
    /// Multisampling: as many samples as the driver offers.
    static constexpr int AutoSamples = -1;

    /// Opens the window (width by height pixels, with its title: the application's name when empty) and
    /// the GL context.
    explicit DesktopHost(int width = 540, int height = 960, const std::string& title = {},
                         bool offscreen = false, int samples = AutoSamples);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Runs frames until keepGoing() answers false (asked after each frame) or the player quits.
    /// Returns the frames run.
    int Run(Runtime& runtime, const std::function<bool()>& keepGoing = nullptr);
    /// Every frame this long in game time, however long it takes (a recorded or replayed run); nothing:
    /// the measured time, or the target's length offscreen.
    void SetFixedFrameSeconds(std::optional<float> seconds) { fixedFrameSeconds_ = seconds; }
    /// False, the default: the whole drawable is the screen, whatever its shape. True: a centred 9:16
    /// view with black bars beside it, for a game made for a phone held upright.
    void SetLetterboxed(bool letterboxed);
    /// Draws the runtime's scene as it stands into the back buffer, without running a frame or
    /// presenting it: what SaveScreenshot and ReadPixels then read.
    void RenderOnce(Runtime& runtime);
    /// Writes the back buffer as a PNG file; false, with an error line naming the file, when it cannot.
    bool SaveScreenshot(const std::filesystem::path& path) const;
    /// The last drawn frame's pixels.
    Screenshot ReadPixels() const;

    /// Opens the audio device and plays the game's sounds (the assets' "sounds/") from now on; false, with
    /// an information line, when there is no device, and the game stays silent.
    bool EnableSound();

    /// The drawable's size in pixels.
    int PixelWidth() const { return pixelWidth_; }
    /// Drawable height in pixels.
    int PixelHeight() const { return pixelHeight_; }
    /// The game's view in the drawable, whose size Screen::Width() and Screen::Height() report.
    const Viewport& View() const { return view_; }
    /// The controllers open for rumble now.
    int ControllerCount() const;
    /// Samples per pixel of the context in use (0: none).
    int Samples() const { return samples_; }
    /// The GL's name for itself (GL_RENDERER).
    const std::string& Renderer() const { return renderer_; }
    /// Whether the player asked to quit (Esc, back, closing the window).
    bool QuitRequested() const { return quitRequested_; }

private:
    void PumpEvents(Runtime& runtime);
    void HandlePointer(const SDL_Event& event, Runtime& runtime);
    void HandleController(const SDL_Event& event);
    void RefreshSize();
    void Draw(Runtime& runtime);
    void ApplySwapInterval(int targetFrameRate);
    /// Offscreen: lets at most one frame be drawing while the next is prepared.
    void WaitForPreviousFrame();
    void Release();

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    /// The GL fence of the offscreen frame that may still be drawing.
    void* previousFrame_ = nullptr;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    std::unique_ptr<CanvasRenderer> canvasRenderer_;
    std::shared_ptr<ControllerRumble> rumble_;
    std::shared_ptr<HapticsBackend> previousHaptics_;
    std::shared_ptr<AudioOutput> audio_;
    std::shared_ptr<SoundBackend> previousSound_;
    PointerInput pointers_;
    FramePacer pacer_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    Viewport view_;
    int appliedFrameRate_ = std::numeric_limits<int>::min();
    int samples_ = 0;
    std::string renderer_;
    bool offscreen_ = false;
    std::optional<float> fixedFrameSeconds_;
    bool letterboxed_ = false;
    bool vsyncActive_ = false;
    bool quitRequested_ = false;
};

} // namespace Engine
