/*
 * Runs the game inside a browser page, on one WebGL 2 canvas. The browser calls in through
 * Callbacks, whose user data is the host: input events go to pointers_ and from there to the
 * runtime's EventSystem, while animation frames go to AnimationFrame, which decides how many game
 * frames are due, runs them and draws once. RefreshLayout keeps the canvas, the pointer mapping
 * and Screen at the same size, so it runs before the renderers are made and again whenever the
 * window, the device ratio or the draw scale changes. While the context is lost, neither game
 * frames nor drawing run.
 */
#include "host/web/WebHost.hpp"

#include "host/gl/CanvasRenderer.hpp"
#include "host/gl/DisplayError.hpp"
#include "host/gl/GlApi.hpp"
#include "host/gl/GuiPainter.hpp"
#include "host/gl/SceneRenderer.hpp"
#include "host/web/WebPage.hpp"
#include "platform/core/AppEvents.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/DrawScale.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/ui/EventSystem.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Engine {
namespace {

// Portrait, as the game is laid out: a wider window shows it as a column of this width per height.
constexpr double ColumnAspect = 9.0 / 16.0;
// An animation frame this much early still runs a paced frame: displays and timers jitter.
constexpr double PacingSlackMilliseconds = 2.0;
// The first frame has no earlier timestamp to measure from, so it is given this length.
constexpr double FirstFrameSeconds = 1.0 / 60.0;

struct Rect {
    double left, top, width, height;
};

// The canvas's place in a window of that size, in CSS pixels.
Rect FitCanvas(double windowWidth, double windowHeight)
{
    // A portrait or square window is filled whole. A wider one gets a centred column: 1920 x 1080
    // gives 1080 * 9 / 16 = 607.5, rounded to 608, with its left edge at (1920 - 608) / 2 = 656.
    if (windowWidth <= windowHeight) {
        return {0, 0, windowWidth, windowHeight};
    }
    const double width = std::round(windowHeight * ColumnAspect);
    return {std::round((windowWidth - width) / 2), 0, width, windowHeight};
}

// clang-format off
EM_JS(double, splitrail_window_width, (), { return window.innerWidth; });
EM_JS(double, splitrail_window_height, (), { return window.innerHeight; });
EM_JS(void, splitrail_place_canvas, (const char* selector, double left, double top), {
    const canvas = document.querySelector(UTF8ToString(selector));
    canvas.style.left = left + "px";
    canvas.style.top = top + "px";
});
// The hook is optional; a page that sets onPaint hears the running count of game frames after each
// draw.
EM_JS(void, splitrail_painted, (int frames), {
    if (Module["onPaint"]) Module["onPaint"](frames);
});
EM_JS(void, splitrail_draw_scale, (double scale, double device), {
    if (window.splitrail) {
        window.splitrail.drawScale = scale;
        window.splitrail.deviceRatio = device;
    }
});
// clang-format on

} // namespace

// The browser's callbacks, with the host as their user data.
struct WebHost::Callbacks {
    static WebHost& Host(void* data) { return *static_cast<WebHost*>(data); }

    // The answer decides whether the browser's loop goes on: false ends it, and only a new Run
    // starts it again.
    static EM_BOOL Frame(double milliseconds, void* data) { return Host(data).AnimationFrame(milliseconds); }

    static EM_BOOL Resize(int, const EmscriptenUiEvent*, void* data)
    {
        Host(data).RefreshLayout();
        return EM_FALSE;
    }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* event, void* data)
    {
        WebHost& host = Host(data);
        EventSystem* events = host.Events();
        // Before Run there is no runtime and so no EventSystem; the touch is dropped but still
        // counts as handled.
        if (events == nullptr) {
            return EM_TRUE;
        }
        // Keeps the divisions below from dividing by zero while the layout has no size.
        const double width = std::max(host.layoutWidth_, 1.0);
        const double height = std::max(host.layoutHeight_, 1.0);
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& touch = event->touches[i];
            // An event lists the other fingers on the screen too; only those that changed belong
            // to it, so a still finger is not pressed or moved again.
            if (!touch.isChanged) {
                continue;
            }
            // Touches are passed as fractions of the canvas: 152 CSS pixels into one 608 wide is
            // 0.25. Mouse positions, by contrast, are passed in CSS pixels.
            const auto x = static_cast<float>(touch.targetX / width);
            const auto y = static_cast<float>(touch.targetY / height);
            switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                host.pointers_.FingerDown(touch.identifier, x, y, *events);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                host.pointers_.FingerMove(touch.identifier, x, y, *events);
                break;
            // Both the end and the cancel of a touch come here, so a finger the browser takes away
            // is let go as well.
            default:
                host.pointers_.FingerUp(touch.identifier, x, y, *events);
                break;
            }
        }
        // Handled here: the page must not scroll, zoom or make mouse events of it.
        return EM_TRUE;
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* event, void* data)
    {
        WebHost& host = Host(data);
        EventSystem* events = host.Events();
        if (events == nullptr) {
            return EM_FALSE;
        }
        // Moves and releases are heard on the window, so that a drag may leave the canvas.
        const auto x = static_cast<float>(static_cast<double>(event->clientX) - host.canvasLeft_);
        const auto y = static_cast<float>(static_cast<double>(event->clientY) - host.canvasTop_);
        // Moves are dealt with before the button is looked at, since the button field says nothing
        // useful during a move.
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            host.pointers_.MouseMove(x, y, *events);
            return EM_FALSE;
        }
        if (event->button != 0) {
            return EM_FALSE;
        }
        host.pointers_.MouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y, *events);
        // Only the press is claimed, which stops the browser's own response to it, such as
        // selecting text. Releases are heard on the whole window and stay available to the page.
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
    }

    static void ReleasePointers(WebHost& host)
    {
        // Once the page loses focus or is hidden, the release of a held button or finger may not
        // be delivered. Ending the presses here keeps them from staying down, and the count skips
        // the call when nothing is held.
        if (EventSystem* events = host.Events(); events && host.pointers_.PressedCount() > 0) {
            host.pointers_.ReleaseAll(*events);
        }
    }

    static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* data)
    {
        ReleasePointers(Host(data));
        AppEvents::SetFocused(false);
        return EM_FALSE;
    }

    static EM_BOOL Focus(int, const EmscriptenFocusEvent*, void*)
    {
        AppEvents::SetFocused(true);
        return EM_FALSE;
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data)
    {
        // A tab can be hidden without a blur coming first, so presses are let go here too.
        if (event->hidden) {
            ReleasePointers(Host(data));
        }
        AppEvents::SetFocused(!event->hidden);
        return EM_FALSE;
    }

    static EM_BOOL Key(int, const EmscriptenKeyboardEvent* event, void*)
    {
        // A page cannot quit: the back key only does what the game makes of it.
        if (!event->repeat && std::string_view(event->key) == "Escape") {
            AppEvents::Back();
        }
        return EM_FALSE;
    }

    static EM_BOOL ContextLost(int, const void*, void* data)
    {
        Host(data).contextLost_ = true;
        Log::Warning("Web host: the WebGL context was lost; drawing waits for it to come back");
        // Handled, which lets the browser give the context back.
        return EM_TRUE;
    }

    static EM_BOOL ContextRestored(int, const void*, void* data)
    {
        WebHost& host = Host(data);
        // Every GL object went with the old context: the renderers make theirs anew.
        host.MakeRenderers();
        // Cleared only after the new renderers exist, because this flag is what holds
        // AnimationFrame and Draw off the old ones.
        host.contextLost_ = false;
        Log::Info("Web host: the WebGL context is back");
        return EM_FALSE;
    }
};

// The order matters: the context must be current before the renderers create GL objects, and the
// callbacks are registered last, so that they find a host with its layout and renderers in place.
// Throws DisplayError when the browser gives no context.
WebHost::WebHost(Settings settings) : settings_(std::move(settings))
{
    const char* canvas = settings_.canvas.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // page.js makes the context early with the same attributes; the canvas hands that one back here.
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        throw DisplayError("Web host: no WebGL 2 context on " + settings_.canvas + " (" +
                           std::to_string(context) + ")");
    }
    context_ = context;
    emscripten_webgl_make_context_current(context);
    RefreshLayout();
    MakeRenderers();

    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Callbacks::Resize);
    // The browser sends a finger's later events to the element where it went down, so listening on
    // the canvas is enough for touches that slide off it.
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, Callbacks::Touch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, Callbacks::Touch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, Callbacks::Touch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, Callbacks::Touch);
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, Callbacks::Mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Callbacks::Mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Callbacks::Mouse);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Callbacks::Blur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Callbacks::Focus);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, Callbacks::Key);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, Callbacks::Visibility);
    emscripten_set_webglcontextlost_callback(canvas, this, EM_FALSE, Callbacks::ContextLost);
    emscripten_set_webglcontextrestored_callback(canvas, this, EM_FALSE, Callbacks::ContextRestored);

    Log::Info("Web host: " + std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
              std::to_string(pixelWidth_) + " x " + std::to_string(pixelHeight_) + " pixels");
}

// The callbacks hold a raw pointer to this host, so they are taken off first. The renderers then
// go while their context is still current, since deleting GL objects needs it, and the context
// itself goes last.
WebHost::~WebHost()
{
    const char* canvas = settings_.canvas.c_str();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_webgl_make_context_current(context_);
    canvasRenderer_.reset();
    sceneRenderer_.reset();
    emscripten_webgl_destroy_context(context_);
}

// Returns 0 at once; the game then runs from the browser's animation frames, so both the runtime
// and this host must outlive the call. Calling it again while running only swaps the runtime and
// keepGoing, without starting a second loop. An empty keepGoing means running on without end.
int WebHost::Run(Runtime& runtime, std::function<bool()> keepGoing)
{
    runtime_ = &runtime;
    keepGoing_ = std::move(keepGoing);
    if (!running_) {
        running_ = true;
        // A negative time means no frame has run yet; FramesDue and AnimationFrame both test for
        // it.
        lastFrameAt_ = -1;
        framesOwed_ = 0;
        emscripten_request_animation_frame_loop(Callbacks::Frame, this);
    }
    return 0;
}

EventSystem* WebHost::Events() const
{
    return runtime_ ? &runtime_->GetService<EventSystem>() : nullptr;
}

void WebHost::MakeRenderers()
{
    emscripten_webgl_make_context_current(context_);
    // The old renderers are let go before new ones are built, so two sets of GL objects do not
    // exist side by side.
    canvasRenderer_.reset();
    sceneRenderer_.reset();
    sceneRenderer_ = std::make_unique<SceneRenderer>();
    canvasRenderer_ = std::make_unique<CanvasRenderer>();
}

// Says how many game frames this animation frame should run, and moves lastFrameAt_ on. With a
// fixed step, time is saved up in framesOwed_, so lastFrameAt_ advances even when nothing is due.
// Without one, a skipped call leaves lastFrameAt_ alone, so the elapsed time grows until a frame
// is due.
int WebHost::FramesDue(double milliseconds)
{
    const bool first = lastFrameAt_ < 0;
    const double elapsed = first ? 0 : milliseconds - lastFrameAt_;
    if (settings_.fixedFrameSeconds) {
        lastFrameAt_ = milliseconds;
        if (first) {
            return 1;
        }
        // With a step of 20 ms, a gap of 50 ms owes 2.5 frames: two run and 0.5 is kept. If only
        // one frame per paint is allowed, one runs and the remaining 1.5 is cut to 1.
        framesOwed_ += elapsed / (*settings_.fixedFrameSeconds * 1000.0);
        // A machine too slow to keep up plays slower rather than owing frames for ever.
        const int due = std::min(static_cast<int>(framesOwed_), std::max(settings_.maxFramesPerPaint, 1));
        framesOwed_ = std::min(framesOwed_ - due, 1.0);
        return due;
    }
    const int target = Application::TargetFrameRate();
    // At a target of 30 the threshold is 33.3 - 2 = 31.3 ms, so a 60 Hz display skips the call at
    // 16.7 ms and runs the one at 33.3 ms. A target of zero or less runs a frame on each call.
    if (!first && target > 0 && elapsed < 1000.0 / target - PacingSlackMilliseconds) {
        return 0;
    }
    lastFrameAt_ = milliseconds;
    return 1;
}

bool WebHost::AnimationFrame(double milliseconds)
{
    if (!running_) {
        return false;
    }
    // Read before FramesDue overwrites it, since the length of this frame is measured from it
    // below.
    const double previous = lastFrameAt_;
    const int due = contextLost_ ? 0 : FramesDue(milliseconds);
    // True keeps the loop alive, so frames carry on once one is due or the context is back.
    if (due == 0) {
        return true;
    }
    // Browser zoom or a move to another monitor can change the ratio, so it is compared before
    // each paint.
    if (emscripten_get_device_pixel_ratio() != deviceRatio_) {
        RefreshLayout();
    }
    // A gap of a quarter of a second is a hidden tab or a stall, not the cost of drawing.
    if (lastPaintAt_ >= 0 && milliseconds - lastPaintAt_ < 250) {
        const int target = Application::TargetFrameRate();
        // The scaler is given the real time between paints and the time one should take, 1/60 s
        // when no target is set. When it answers true the layout is redone, which asks it for the
        // ratio to draw at.
        if (scaler_.Painted((milliseconds - lastPaintAt_) / 1000.0, 1.0 / (target > 0 ? target : 60))) {
            RefreshLayout();
        }
    }
    lastPaintAt_ = milliseconds;
    // A fixed step is used as it is, however long the real gap was; otherwise the frame lasts as
    // long as the time since the last one.
    const float seconds = settings_.fixedFrameSeconds ? *settings_.fixedFrameSeconds
                          : previous < 0              ? static_cast<float>(FirstFrameSeconds)
                                         : static_cast<float>((milliseconds - previous) / 1000.0);
    // The start's last moments, for the page's benchmark.
    const bool first = frames_ == 0;
    if (first) {
        WebPage::Mark("splitrail:first-game-frame");
    }
    for (int i = 0; i < due; ++i) {
        runtime_->Frame(seconds);
        ++frames_;
        // Asked after each game frame, so the frames still due are dropped as soon as it answers
        // false. The last state is still drawn below before the loop ends.
        if (keepGoing_ && !keepGoing_()) {
            running_ = false;
            break;
        }
    }
    if (first) {
        WebPage::Mark("splitrail:first-draw");
    }
    // Several game frames may have run, but only the latest is drawn.
    Draw();
    return running_ ? EM_TRUE : EM_FALSE;
}

// Fits the canvas to the window and passes the new sizes on to all who use them. It may be called
// at any time after the context is made, as unchanged pixel sizes are not set again.
void WebHost::RefreshLayout()
{
    const double device = emscripten_get_device_pixel_ratio();
    const double ratio = scaler_.Ratio(device);
    const Rect rect = FitCanvas(splitrail_window_width(), splitrail_window_height());
    if (rect.width <= 0 || rect.height <= 0) {
        // A window with no area keeps the screen it had.
        return;
    }
    const char* canvas = settings_.canvas.c_str();
    emscripten_set_element_css_size(canvas, rect.width, rect.height);
    splitrail_place_canvas(canvas, rect.left, rect.top);
    // CSS pixels times the draw ratio: a 608 x 1080 canvas at 1.5 gets 912 x 1620 pixels. At least
    // one pixel is kept each way, so a tiny window does not round down to nothing.
    const int pixelWidth = std::max(1, static_cast<int>(std::lround(rect.width * ratio)));
    const int pixelHeight = std::max(1, static_cast<int>(std::lround(rect.height * ratio)));
    // Setting a canvas's size clears it and makes its drawing buffer anew, even at the same size,
    // so it is done only on a real change.
    if (pixelWidth != pixelWidth_ || pixelHeight != pixelHeight_) {
        emscripten_set_canvas_element_size(canvas, pixelWidth, pixelHeight);
        pixelWidth_ = pixelWidth;
        pixelHeight_ = pixelHeight;
    }
    // Mouse subtracts this corner from window positions, and Touch divides by the size below; both
    // must match where the canvas was just placed.
    canvasLeft_ = rect.left;
    canvasTop_ = rect.top;
    layoutWidth_ = rect.width;
    layoutHeight_ = rect.height;
    layoutRatio_ = ratio;
    deviceRatio_ = device;
    DrawScale::Set(static_cast<float>(ratio), static_cast<float>(device));
    splitrail_draw_scale(ratio, device);
    // The pointers get both sizes because input arrives in CSS pixels while the game's screen is
    // measured in framebuffer pixels.
    pointers_.SetSizes(static_cast<int>(rect.width), static_cast<int>(rect.height), pixelWidth_,
                       pixelHeight_);
    if (Screen::Width() != pixelWidth_ || Screen::Height() != pixelHeight_) {
        Screen::SetSize(pixelWidth_, pixelHeight_);
    }
}

void WebHost::Draw()
{
    if (runtime_ == nullptr || contextLost_) {
        return;
    }
    // The page already shapes the canvas to the game's 9:16, so the game's view is the whole framebuffer.
    const Viewport view{0, 0, pixelWidth_, pixelHeight_};
    // The order is fixed: the canvases go over the scene, and RenderOverCanvas reuses the camera
    // and depth that this Render leaves behind.
    sceneRenderer_->Render(*runtime_, view);
    canvasRenderer_->Render(*runtime_, view, pixelWidth_, pixelHeight_, GuiPainter::Paint);
    sceneRenderer_->RenderOverCanvas(view);
    splitrail_painted(frames_);
}

} // namespace Engine
