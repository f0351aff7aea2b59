/// @class Engine::EventSystem
/// EventSystem: the per-runtime service (`Runtime::Current().GetService<EventSystem>()`) that routes the
/// host's pointer input to the user interface. The host reports presses, movements and releases as they
/// happen; they are queued and routed in order in the loop's input phase, each to the topmost raycast
/// target under the pointer (Canvas, Graphic), and from there to the first object up the hierarchy with
/// a handler of that kind (EventHandlers.hpp):
///   press    - enter (if the target changed), press; the pressed object and the drag receiver are kept
///   movement - exit/enter as the target changes; while pressed, begin-drag once, then drag with `delta`
///   release  - a movement to the release point first, then release (to the pressed object), click (when
///              released over it), end-drag, and exit: a lifted finger hovers over nothing
/// Positions are screen pixels, origin at the bottom-left corner, +Y up. Handler failures are contained
/// (one error line each) and the routing goes on.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/ui/PointerEventData.hpp"

#include <cstddef>
#include <functional>
#include <vector>

namespace Engine {

class Canvas;
class Graphic;

class EventSystem final : public Service {
public:
    /// Registers the input hook of the current runtime.
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    ///@{
    /// Host input, queued for the next input phase. A position that is not finite is refused (warning).
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    ///@}

    /// Routes everything queued, in order; the loop calls it in the input phase.
    void Process();
    /// Inputs waiting for the next input phase.
    int QueuedCount() const { return static_cast<int>(queue_.size()); }

    /// One host report, as queued and routed.
    enum class Kind { Down, Move, Up };
    /// One host report.
    struct Input {
        /// Press, move or release.
        Kind kind;
        /// The host's id of the finger or mouse.
        int pointerId;
        /// Screen position in pixels.
        Vector2 position;
    };
    /// What the last input phase routed, in order, kept until the next one: the immediate-mode GUI
    /// takes its presses and releases from here.
    const std::vector<Input>& LastRouted() const { return routing_; }
    /// Sees each host input just before it is routed, in order (recording a run); empty for none.
    void SetInputObserver(std::function<void(const Input&)> observer) { observer_ = std::move(observer); }
    /// Lets something drawn over every canvas (the immediate-mode GUI's controls) claim presses at a
    /// position: a claimed press, its movements and its release reach no canvas. Empty: none is claimed.
    void SetPressClaim(std::function<bool(Vector2)> claims) { pressClaim_ = std::move(claims); }

    /// The topmost raycast target at a screen position, or nullptr.
    GameObject* Raycast(Vector2 position) const;
    /// Every raycast target at a screen position, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 position) const;
    /// Whether that pointer is down or hovering over a raycast target.
    bool IsPointerOverGameObject(int pointerId) const;

    /// Pixels a pressed pointer must travel before drags begin; 0 (default): every movement drags.
    float DragThreshold() const { return dragThreshold_; }
    /// Sets DragThreshold.
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

private:
    friend class Canvas;

    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        Vector2 lastDrag;
    };

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void Enqueue(Kind kind, int pointerId, Vector2 position);
    bool Claimed(const Input& input);
    Pointer& Track(int pointerId, Vector2 position);
    void Press(Pointer& pointer, Vector2 position);
    void Move(Pointer& pointer, Vector2 position);
    void Release(Pointer& pointer, Vector2 position);
    void Hover(Pointer& pointer, GameObject* target);
    /// The raycast targets at a position, topmost first, into objects_.
    void CollectHits(Vector2 position) const;

    struct Hit {
        int sortingOrder;
        std::size_t canvas;
        std::size_t drawn;
        GameObject* object;
    };

    int hook_ = 0;
    float dragThreshold_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Input> queue_;
    std::vector<Input> routing_;
    std::vector<Pointer> pointers_;
    std::function<bool(Vector2)> pressClaim_;
    std::vector<int> claimedPointers_;
    /// Working storage kept from one event to the next, so routing a drag allocates nothing.
    mutable std::vector<Hit> hits_;
    mutable std::vector<const Graphic*> graphics_;
    mutable std::vector<GameObject*> objects_;
    std::vector<Ref<Component>> targets_;
    std::vector<Ref<GameObject>> chains_;
    std::function<void(const Input&)> observer_;
};

} // namespace Engine
