// DesktopHost: the game in a resizable portrait window with a GL 3.3 core context. A frame: pump the
// window's events (mouse and touch to the UI event system; Esc, back or closing quits), runtime.Frame(dt),
// draw the scene and the interface, present, pace to Application::TargetFrameRate(). The game's screen
// size follows the drawable's pixels. `offscreen` uses SDL's offscreen driver (software GL, no display)
// for tests and screenshots: the same drawing, frames of the target length back to back, not in real
// time. Construction throws DisplayError when no window or context can be had.
#pragma once

#include "host/desktop/FramePacer.hpp"
#include "host/desktop/PointerInput.hpp"
#include "host/desktop/Screenshot.hpp"

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace Engine {

class CanvasRenderer;
class Runtime;
class SceneRenderer;

class DesktopHost {
public:
    explicit DesktopHost(int width = 540, int height = 960, const std::string& title = "splitrail",
                         bool offscreen = false);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Runs frames until keepGoing() answers false (asked after each frame) or the player quits.
    /// Returns the frames run.
    int Run(Runtime& runtime, const std::function<bool()>& keepGoing = nullptr);
    /// Every frame this long in game time, however long it takes (a recorded or replayed run); nothing:
    /// the measured time, or the target's length offscreen.
    void SetFixedFrameSeconds(std::optional<float> seconds) { fixedFrameSeconds_ = seconds; }
    /// Draws the runtime's scene as it stands into the back buffer, without running a frame or
    /// presenting it: what SaveScreenshot and ReadPixels then read.
    void RenderOnce(Runtime& runtime);
    /// Writes the back buffer as a PNG file; false, with an error line naming the file, when it cannot.
    bool SaveScreenshot(const std::filesystem::path& path) const;
    Screenshot ReadPixels() const;

    /// The drawable's size in pixels, as Screen::Width() and Screen::Height() report it.
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    /// Whether the player asked to quit (Esc, back, closing the window).
    bool QuitRequested() const { return quitRequested_; }

private:
    void PumpEvents(Runtime& runtime);
    void HandlePointer(const SDL_Event& event, Runtime& runtime);
    void RefreshSize();
    void Draw(Runtime& runtime);
    void ApplySwapInterval(int targetFrameRate);
    void Release();

    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    std::unique_ptr<CanvasRenderer> canvasRenderer_;
    PointerInput pointers_;
    FramePacer pacer_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    int appliedFrameRate_ = std::numeric_limits<int>::min();
    bool offscreen_ = false;
    std::optional<float> fixedFrameSeconds_;
    bool vsyncActive_ = false;
    bool quitRequested_ = false;
};

} // namespace Engine
