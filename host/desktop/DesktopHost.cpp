#include "host/desktop/DesktopHost.hpp"

#include "platform/core/AppEvents.hpp"

#include "host/desktop/AudioOutput.hpp"
#include "host/desktop/ControllerRumble.hpp"
#include "host/gl/CanvasRenderer.hpp"
#include "host/gl/DisplayError.hpp"
#include "host/gl/GuiPainter.hpp"
#include "host/gl/SceneRenderer.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/services/Haptics.hpp"
#include "platform/services/Sound.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/ui/EventSystem.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string_view>

namespace Engine {
namespace {

// Samples per pixel where the driver draws in hardware and nothing says otherwise.
constexpr int DefaultSamples = 4;
// How long one wait for a frame in flight lasts before it is asked again.
constexpr GLuint64 WaitStepNanoseconds = 1'000'000'000;

// Must run before the window is created, since SDL chooses the window's pixel format from these
// attributes. The reset clears what an earlier attempt asked for.
void RequestContext(int samples)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

/// A GL that draws on the processor (Mesa's llvmpipe, softpipe, swrast).
bool IsSoftwareRenderer(std::string_view renderer)
{
    for (std::string_view mark : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (renderer.find(mark) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

/// Puts the previous backend back, unless someone replaced ours since.
template <class Service, class Backend, class Mine>
void RestoreBackend(const std::shared_ptr<Mine>& mine, std::shared_ptr<Backend>& previous)
{
    // The comparison keeps a backend that somebody installed later in place. Either way the
    // reference to the previous one is given up, so a second call does nothing more.
    if (mine && Service::Backend() == mine) {
        Service::SetBackend(std::move(previous));
    }
    previous.reset();
}

} // namespace

DesktopHost::DesktopHost(int width, int height, const std::string& title, bool offscreen, int samples)
    : offscreen_(offscreen)
{
    if (offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw DisplayError(std::string("Desktop host: no video driver: ") + SDL_GetError());
    }
    try {
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                             (offscreen ? SDL_WINDOW_HIDDEN : 0);
        // Smooth edges where the driver offers them; a plain context otherwise. Left to the host, software
        // GL draws without: there multisampling multiplies the cost of every pixel.
        const bool automatic = samples == AutoSamples;
        const int wanted = automatic ? DefaultSamples : std::max(samples, 0);
        for (const int tried : {wanted, 0}) {
            RequestContext(tried);
            const std::string shown = title.empty() ? Application::Name() : title;
            window_ = SDL_CreateWindow(shown.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(width, 1), std::max(height, 1), flags);
            glContext_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
            if (glContext_ && SDL_GL_MakeCurrent(window_, glContext_) == 0) {
                const GLubyte* name = glGetString(GL_RENDERER);
                renderer_ = name ? reinterpret_cast<const char*>(name) : "";
                if (tried == 0 || !automatic || !IsSoftwareRenderer(renderer_)) {
                    samples_ = tried;
                    break;
                }
            }
            CloseWindow();
            if (tried == 0) {
                break;
            }
        }
        if (!glContext_) {
            throw DisplayError(std::string("Desktop host: no GL 3.3 core context: ") + SDL_GetError());
        }
        SDL_GL_MakeCurrent(window_, glContext_);
        if (epoxy_gl_version() < 33) {
            throw DisplayError("Desktop host: the GL context is older than 3.3");
        }
        if (!offscreen) {
            SDL_SetWindowMinimumSize(window_, 180, 320);
        }
        sceneRenderer_ = std::make_unique<SceneRenderer>();
        canvasRenderer_ = std::make_unique<CanvasRenderer>();
    } catch (...) {
        Release();
        throw;
    }
    rumble_ = std::make_shared<ControllerRumble>();
    previousHaptics_ = Haptics::SetBackend(rumble_);
    ApplySwapInterval(Application::TargetFrameRate());
    RefreshSize();
    Log::Info("Desktop host: " + renderer_ + ", " + std::to_string(pixelWidth_) + " x " +
              std::to_string(pixelHeight_) + " pixels, " +
              (samples_ > 0 ? std::to_string(samples_) + " samples per pixel" : "no multisampling"));
}

DesktopHost::~DesktopHost()
{
    Release();
}

void DesktopHost::Release()
{
    RestoreBackend<Sound>(audio_, previousSound_);
    audio_.reset();
    RestoreBackend<Haptics>(rumble_, previousHaptics_);
    rumble_.reset();
    if (glContext_) {
        SDL_GL_MakeCurrent(window_, glContext_);
    }
    canvasRenderer_.reset();
    sceneRenderer_.reset();
    if (glContext_ && previousFrame_) {
        glDeleteSync(static_cast<GLsync>(previousFrame_));
        previousFrame_ = nullptr;
    }
    CloseWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopHost::CloseWindow()
{
    if (glContext_) {
        SDL_GL_DeleteContext(glContext_);
        glContext_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

// Returns the number of frames run. A quit that is already requested gives 0; otherwise keepGoing
// is asked after each frame, so even one that refuses at once lets a frame through.
int DesktopHost::Run(Runtime& runtime, const std::function<bool()>& keepGoing)
{
    int frames = 0;
    while (!quitRequested_) {
        const float measured = pacer_.BeginFrame();
        // Offscreen, nobody watches the clock: frames follow each other at once, each the target's length.
        const float deltaSeconds =
            fixedFrameSeconds_ ? *fixedFrameSeconds_
            : offscreen_ ? static_cast<float>(FramePacer::FrameSeconds(Application::TargetFrameRate(), false))
                         : measured;
        // Events come before the frame, so the runtime sees input and a new size in the same pass.
        // A quit among them ends the run without another frame.
        PumpEvents(runtime);
        if (quitRequested_) {
            break;
        }
        runtime.Frame(deltaSeconds);
        ++frames;
        Draw(runtime);
        SDL_GL_SwapWindow(window_);
        if (offscreen_) {
            WaitForPreviousFrame();
        }
        if (keepGoing && !keepGoing()) {
            break;
        }
        // Read again after the frame, since the game may have changed its target during it.
        const int target = Application::TargetFrameRate();
        ApplySwapInterval(target);
        if (!offscreen_) {
            pacer_.EndFrame(target, vsyncActive_);
        }
    }
    return frames;
}

void DesktopHost::WaitForPreviousFrame()
{
    // The offscreen driver's window is a buffer whose swap does nothing, not even wait: unchecked,
    // software GL queues frame after frame of work, and the memory it holds, without end. Waiting for the
    // whole of this frame instead would leave the processor idle while it is drawn: the next one is
    // prepared meanwhile, and only the one before must be done.
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The wait below passes no flush flag, so the fence has to be sent to the driver here; one
    // left in the queue might never be signalled.
    glFlush();
    if (previousFrame_ != nullptr) {
        auto* previous = static_cast<GLsync>(previousFrame_);
        // Repeats only on a timeout: a signalled fence ends the loop, and so does a failed wait.
        // In the call for frame 3 this is the fence of frame 2; the first call has none to wait
        // for.
        while (glClientWaitSync(previous, 0, WaitStepNanoseconds) == GL_TIMEOUT_EXPIRED) {
        }
        glDeleteSync(previous);
    }
    previousFrame_ = drawn;
}

// Neither advances the runtime nor swaps, so the picture stays in the back buffer, where
// ReadPixels takes it from.
void DesktopHost::RenderOnce(Runtime& runtime)
{
    RefreshSize();
    Draw(runtime);
}

void DesktopHost::SetLetterboxed(bool letterboxed)
{
    letterboxed_ = letterboxed;
    RefreshSize();
}

bool DesktopHost::EnableSound()
{
    // Opening again would save this host's own earlier output as the previous backend and lose the
    // one it found.
    if (audio_) {
        return true;
    }
    audio_ = AudioOutput::Open(Resources::AssetsDirectory() / "sounds");
    // On failure the backend that was set before stays in use.
    if (!audio_) {
        return false;
    }
    previousSound_ = Sound::SetBackend(audio_);
    return true;
}

int DesktopHost::ControllerCount() const
{
    return rumble_ ? rumble_->ControllerCount() : 0;
}

bool DesktopHost::SaveScreenshot(const std::filesystem::path& path) const
{
    return ReadPixels().WritePng(path);
}

Screenshot DesktopHost::ReadPixels() const
{
    return Screenshot::FromBackBuffer(pixelWidth_, pixelHeight_);
}

void DesktopHost::PumpEvents(Runtime& runtime)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_KEYDOWN:
            // The game may take the back key (a running level pauses); otherwise it quits.
            if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) &&
                event.key.repeat == 0 && !AppEvents::Back()) {
                quitRequested_ = true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                quitRequested_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (pointers_.PressedCount() > 0) {
                    pointers_.ReleaseAll(runtime.GetService<EventSystem>());
                }
                // Offscreen nobody looks at the window: its focus means nothing.
                if (!offscreen_) {
                    AppEvents::SetFocused(false);
                }
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                AppEvents::SetFocused(true);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            HandleController(event);
            break;
        default:
            HandlePointer(event, runtime);
            break;
        }
    }
    RefreshSize();
}

// SDL gives mouse positions in window units but finger positions as fractions from 0 to 1 of the
// window. Both are passed on as they come, which is why pointers_ is told the window's and the
// drawable's sizes.
void DesktopHost::HandlePointer(const SDL_Event& event, Runtime& runtime)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // SDL also reports touches as a mouse; the finger events carry them already.
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            pointers_.MouseMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                                runtime.GetService<EventSystem>());
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            pointers_.MouseButton(event.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(event.button.x),
                                  static_cast<float>(event.button.y), runtime.GetService<EventSystem>());
        }
        break;
    case SDL_FINGERDOWN:
        pointers_.FingerDown(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y,
                             runtime.GetService<EventSystem>());
        break;
    case SDL_FINGERMOTION:
        pointers_.FingerMove(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y,
                             runtime.GetService<EventSystem>());
        break;
    case SDL_FINGERUP:
        pointers_.FingerUp(event.tfinger.fingerId, event.tfinger.x, event.tfinger.y,
                           runtime.GetService<EventSystem>());
        break;
    default:
        break;
    }
}

void DesktopHost::HandleController(const SDL_Event& event)
{
    if (!rumble_) {
        return;
    }
    // The same field holds a device index in an arrival and an instance id in a departure.
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        rumble_->DeviceAdded(event.cdevice.which);
    } else {
        rumble_->DeviceRemoved(event.cdevice.which);
    }
}

// On a high-density display the drawable has more pixels than the window has units, for example
// 800 x 1600 for a window of 400 x 800. Drawing uses the first, mouse events the second, so both
// are read.
void DesktopHost::RefreshSize()
{
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    // A minimised window may report no area; the game keeps the screen it had.
    if (drawableWidth <= 0 || drawableHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return;
    }
    pixelWidth_ = drawableWidth;
    pixelHeight_ = drawableHeight;
    view_ = letterboxed_ ? Letterbox(pixelWidth_, pixelHeight_) : Viewport{0, 0, pixelWidth_, pixelHeight_};
    pointers_.SetSizes(windowWidth, windowHeight, pixelWidth_, pixelHeight_);
    pointers_.SetView(view_);
    // The game's screen is the view, without any bars, and is set only when its size differs.
    if (Screen::Width() != view_.width || Screen::Height() != view_.height) {
        Screen::SetSize(view_.width, view_.height);
    }
}

void DesktopHost::Draw(Runtime& runtime)
{
    if (view_.width != pixelWidth_ || view_.height != pixelHeight_) {
        // The bars beside the game's view.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    sceneRenderer_->Render(runtime, view_);
    // The canvases and the immediate-mode GUI lie on top of the scene, the confetti that asks for it on top
    // of them.
    canvasRenderer_->Render(runtime, view_, pixelWidth_, pixelHeight_, GuiPainter::Paint);
    sceneRenderer_->RenderOverCanvas(view_);
}

void DesktopHost::ApplySwapInterval(int targetFrameRate)
{
    // Run calls this every frame; the remembered rate keeps the driver from being asked again
    // until the target changes.
    if (targetFrameRate == appliedFrameRate_) {
        return;
    }
    appliedFrameRate_ = targetFrameRate;
    // An offscreen surface is never shown, so its swaps wait for nothing.
    const bool wantVsync = FramePacer::WantsVsync(targetFrameRate) && !offscreen_;
    // The driver may refuse vsync. The flag records whether it was accepted, so Run can tell the
    // pacer if swaps are synchronised; otherwise the interval is set to 0 explicitly.
    vsyncActive_ = wantVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsyncActive_) {
        SDL_GL_SetSwapInterval(0);
    }
}

} // namespace Engine
