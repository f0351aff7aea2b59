#include "host/desktop/DesktopHost.hpp"

#include "host/desktop/CanvasRenderer.hpp"
#include "host/desktop/DisplayError.hpp"
#include "host/desktop/GuiPainter.hpp"
#include "host/desktop/SceneRenderer.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/ui/EventSystem.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace Engine {
namespace {

constexpr int MultisampleCount = 4;

void RequestContext(bool multisample)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? MultisampleCount : 0);
}

} // namespace

DesktopHost::DesktopHost(int width, int height, const std::string& title, bool offscreen)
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
        // Smooth edges where the driver offers them; a plain context otherwise.
        for (bool multisample : {true, false}) {
            RequestContext(multisample);
            window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(width, 1), std::max(height, 1), flags);
            glContext_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
            if (glContext_) {
                break;
            }
            if (window_) {
                SDL_DestroyWindow(window_);
                window_ = nullptr;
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
    ApplySwapInterval(Application::TargetFrameRate());
    RefreshSize();
    Log::Info(std::string("Desktop host: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
              std::to_string(pixelWidth_) + " x " + std::to_string(pixelHeight_) + " pixels");
}

DesktopHost::~DesktopHost()
{
    Release();
}

void DesktopHost::Release()
{
    if (glContext_) {
        SDL_GL_MakeCurrent(window_, glContext_);
    }
    canvasRenderer_.reset();
    sceneRenderer_.reset();
    if (glContext_) {
        SDL_GL_DeleteContext(glContext_);
        glContext_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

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
        PumpEvents(runtime);
        if (quitRequested_) {
            break;
        }
        runtime.Frame(deltaSeconds);
        ++frames;
        Draw(runtime);
        SDL_GL_SwapWindow(window_);
        if (keepGoing && !keepGoing()) {
            break;
        }
        const int target = Application::TargetFrameRate();
        ApplySwapInterval(target);
        if (!offscreen_) {
            pacer_.EndFrame(target, vsyncActive_);
        }
    }
    return frames;
}

void DesktopHost::RenderOnce(Runtime& runtime)
{
    RefreshSize();
    Draw(runtime);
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
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                quitRequested_ = true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                quitRequested_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointers_.PressedCount() > 0) {
                pointers_.ReleaseAll(runtime.GetService<EventSystem>());
            }
            break;
        default:
            HandlePointer(event, runtime);
            break;
        }
    }
    RefreshSize();
}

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
    pointers_.SetSizes(windowWidth, windowHeight, pixelWidth_, pixelHeight_);
    if (Screen::Width() != pixelWidth_ || Screen::Height() != pixelHeight_) {
        Screen::SetSize(pixelWidth_, pixelHeight_);
    }
}

void DesktopHost::Draw(Runtime& runtime)
{
    sceneRenderer_->Render(runtime, pixelWidth_, pixelHeight_);
    // The immediate-mode GUI lies on top of the scene and the canvas.
    canvasRenderer_->Render(runtime, pixelWidth_, pixelHeight_, GuiPainter::Paint);
}

void DesktopHost::ApplySwapInterval(int targetFrameRate)
{
    if (targetFrameRate == appliedFrameRate_) {
        return;
    }
    appliedFrameRate_ = targetFrameRate;
    // An offscreen surface is never shown, so its swaps wait for nothing.
    const bool wantVsync = FramePacer::WantsVsync(targetFrameRate) && !offscreen_;
    vsyncActive_ = wantVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsyncActive_) {
        SDL_GL_SetSwapInterval(0);
    }
}

} // namespace Engine
