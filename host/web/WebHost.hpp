/// @class Engine::WebHost
/// WebHost: the game in a browser page, on a canvas with a WebGL 2 context (Emscripten's html5 API). The
/// canvas fills the window in portrait and stands as a centred 9:16 column in landscape, at the device's
/// pixel ratio; the game's screen is the canvas's drawable pixels. Touches and the mouse (one pointer more)
/// reach the UI event system, and the page neither scrolls nor zooms under them. Frames come from the
/// browser's animation frames, paced to Application::TargetFrameRate(); with `fixedFrameSeconds` every
/// frame has that length and a paint runs as many as the time since the last one holds (at most
/// `maxFramesPerPaint`), so a run plays out as it does headless whatever the machine. Construction throws
/// DisplayError when the canvas gives no WebGL 2.
#pragma once

#include "host/gl/PointerInput.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class CanvasRenderer;
class Runtime;
class SceneRenderer;

class WebHost {
public:
    /// How the page runs the game.
    struct Settings {
        /// The canvas element, as a CSS selector.
        std::string canvas = "#canvas";
        /// Nothing: each frame lasts the time since the last one.
        std::optional<float> fixedFrameSeconds;
        /// Frames run at most in one browser paint when the page falls behind.
        int maxFramesPerPaint = 4;
    };

    /// Builds the runtime on the page's canvas.
    explicit WebHost(Settings settings);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    /// Starts the frames and returns at once (0: none has run yet), as a page must: the browser calls them
    /// from its event loop. keepGoing is asked after each frame; the frames stop when it answers false.
    /// The runtime, keepGoing's captures and the host must outlive the frames.
    int Run(Runtime& runtime, std::function<bool()> keepGoing = nullptr);

    /// The canvas's drawable size in pixels, as Screen::Width() and Screen::Height() report it.
    int PixelWidth() const { return pixelWidth_; }
    /// Drawable height in pixels.
    int PixelHeight() const { return pixelHeight_; }
    /// Frames run so far.
    int FramesRun() const { return frames_; }

private:
    struct Callbacks;
    friend struct Callbacks;

    bool AnimationFrame(double milliseconds);
    int FramesDue(double milliseconds);
    void RefreshLayout();
    void MakeRenderers();
    void Draw();
    EventSystem* Events() const;

    Settings settings_;
    Runtime* runtime_ = nullptr;
    std::function<bool()> keepGoing_;
    std::intptr_t context_ = 0;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    std::unique_ptr<CanvasRenderer> canvasRenderer_;
    PointerInput pointers_;
    /// Page coordinates of the canvas's top left corner, in CSS pixels, for mouse events on the window.
    double canvasLeft_ = 0;
    double canvasTop_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double layoutWidth_ = 0;
    double layoutHeight_ = 0;
    double layoutRatio_ = 0;
    double lastFrameAt_ = -1;
    double framesOwed_ = 0;
    int frames_ = 0;
    bool running_ = false;
    bool contextLost_ = false;
};

} // namespace Engine
