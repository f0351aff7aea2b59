/*
 * Turns queued pointer input into handler calls on the objects drawn under the canvases. The
 * host's calls only append to queue_; Process later takes each input past the observer and the
 * claim check, looks up the pointer's record and passes it to Press, Move or Release. Those share
 * CollectHits to learn what lies under a point, FindHandler to choose a receiver, Execute to call
 * it and Hover for enter and exit. The records in pointers_ carry a press from its Down to its Up,
 * and the working vectors keep their storage between calls.
 */
#include "platform/ui/EventSystem.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventHandlers.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Engine {
namespace {

// A component that is not a behaviour has no enabled state, so it counts as listening.
bool Listens(const Component& component)
{
    const auto* behaviour = AsBehaviour(component);
    return behaviour == nullptr || behaviour->IsActiveAndEnabled();
}

// Uses the same test as Execute, so an object whose handlers are all disabled is passed over and
// FindHandler goes on to its parent.
template <class Handler> bool HasHandler(const GameObject& object)
{
    for (const auto& component : object.Components()) {
        if (ComponentCast<Handler>(component.get()) && Listens(*component)) {
            return true;
        }
    }
    return false;
}

/// The first object from `from` up the hierarchy with a listening handler of that kind, or nullptr.
template <class Handler> GameObject* FindHandler(GameObject* from)
{
    for (GameObject* object = from; object; object = object->Parent()) {
        if (HasHandler<Handler>(*object)) {
            return object;
        }
    }
    return nullptr;
}

/// Calls every listening handler of that kind on the object. Handlers may add or destroy components,
/// so the list is taken first and each entry is checked again before its call. The list goes on top of
/// `scratch`, a stack that nested calls share, so routing reuses its storage.
template <class Handler, class Call>
void Execute(GameObject* object, const char* step, std::vector<Ref<Component>>& scratch, Call call)
{
    // Having no receiver is an ordinary case: callers pass on whatever FindHandler or a Ref gave
    // them.
    if (object == nullptr) {
        return;
    }
    // Marks where this call's part of the stack begins. If an outer call has left 3 entries, base
    // is 3 and this call reads and later removes only entries from 3 up. Entries are reached by
    // index because a nested call may grow the vector and move its storage.
    const std::size_t base = scratch.size();
    for (const auto& component : object->Components()) {
        if (ComponentCast<Handler>(component.get())) {
            scratch.emplace_back(component.get());
        }
    }
    const std::size_t end = scratch.size();
    for (std::size_t i = base; i < end; ++i) {
        Component* component = scratch[i].Get();
        if (component == nullptr || !Listens(*component)) {
            continue;
        }
        // Guard contains a handler's failure, so the remaining handlers still run and the stack is
        // still cut back below.
        Runtime::Current().Guard(*component, step, [&] { call(*dynamic_cast<Handler*>(component)); });
    }
    scratch.resize(base);
}

/// Appends `from` and its ancestors up to, not including, `stop`.
void ChainBelow(GameObject* from, const GameObject* stop, std::vector<Ref<GameObject>>& chain)
{
    // The nearest object comes first. With a null stop the chain runs up to the root.
    for (GameObject* object = from; object && object != stop; object = object->Parent()) {
        chain.emplace_back(object);
    }
}

/// The graphics under an object, depth-first, skipping inactive objects (as GetComponentsInChildren).
void CollectGraphics(const GameObject& object, std::vector<const Graphic*>& graphics)
{
    if (!object.ActiveInHierarchy()) {
        return;
    }
    // An object's own graphics go in before its children's, so a child's index is higher and it
    // counts as lying on top of its parent.
    for (const auto& component : object.Components()) {
        if (const auto* graphic = ComponentCast<const Graphic>(component.get())) {
            graphics.push_back(graphic);
        }
    }
    const Transform& transform = object.transform();
    for (int i = 0, count = transform.ChildCount(); i < count; ++i) {
        CollectGraphics(transform.GetChild(i).gameObject(), graphics);
    }
}

// Both walks start at the objects themselves and go upwards, so the first match is the nearest
// one. If b lies below a, the result is a itself; if either is null, it is nullptr.
GameObject* CommonAncestor(GameObject* a, GameObject* b)
{
    for (GameObject* x = a; x; x = x->Parent()) {
        for (GameObject* y = b; y; y = y->Parent()) {
            if (x == y) {
                return x;
            }
        }
    }
    return nullptr;
}

} // namespace

EventSystem::EventSystem()
{
    if (Runtime::Exists()) {
        hook_ = Runtime::Current().AddHook(LoopPhase::Input, [this] { Process(); });
    }
}

EventSystem::~EventSystem()
{
    // The hook's callback holds this object's address, so it must not outlive it. An id of 0 means
    // that no hook was added.
    if (hook_ != 0 && Runtime::Exists()) {
        Runtime::Current().RemoveHook(hook_);
    }
}

void EventSystem::AddCanvas(Canvas& canvas)
{
    // The place in the list settles ties: of two canvases with equal sortingOrder, the one added
    // later lies on top.
    canvases_.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas)
{
    // Also sweeps out entries whose canvas no longer exists.
    std::erase_if(canvases_, [&](const Ref<Canvas>& entry) { return !entry || entry.Get() == &canvas; });
}

void EventSystem::PointerDown(int pointerId, Vector2 position)
{
    Enqueue(Kind::Down, pointerId, position);
}

void EventSystem::PointerMove(int pointerId, Vector2 position)
{
    Enqueue(Kind::Move, pointerId, position);
}

void EventSystem::PointerUp(int pointerId, Vector2 position)
{
    Enqueue(Kind::Up, pointerId, position);
}

void EventSystem::Enqueue(Kind kind, int pointerId, Vector2 position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Warning(
            fmt::format("EventSystem: ignored pointer {} at a position that is not finite", pointerId));
        return;
    }
    queue_.push_back({kind, pointerId, position});
}

// Overwrites hits_ and objects_ on every call, so a caller must read or copy the result before the
// next raycast.
void EventSystem::CollectHits(Vector2 position) const
{
    hits_.clear();
    for (std::size_t c = 0; c < canvases_.size(); ++c) {
        const Canvas* canvas = canvases_[c].Get();
        // A nested canvas is skipped because the walk from its root canvas already gathers its
        // graphics.
        if (canvas == nullptr || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) {
            continue;
        }
        // Depth-first order is drawing order: later entries lie on top.
        graphics_.clear();
        CollectGraphics(canvas->gameObject(), graphics_);
        for (std::size_t g = 0; g < graphics_.size(); ++g) {
            const Graphic& graphic = *graphics_[g];
            const RectTransform* rect = graphic.rectTransform();
            // Enabled is enough here, since CollectGraphics has already left out inactive objects.
            if (graphic.raycastTarget && graphic.Enabled() && rect && rect->ScreenRect().Contains(position)) {
                hits_.push_back({canvas->sortingOrder, c, g, &graphic.gameObject()});
            }
        }
    }
    // Canvas and drawing index tell every hit apart, so this order is total and needs no stable sort.
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
        // Written as sortingOrder, canvas, drawn: the hits (0,1,2), (5,0,1) and (0,1,7) end up as
        // (5,0,1), (0,1,7), (0,1,2).
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        return a.canvas != b.canvas ? a.canvas > b.canvas : a.drawn > b.drawn;
    });
    objects_.clear();
    for (const Hit& hit : hits_) {
        // An object with several graphics under the point is listed once, at the place of its
        // topmost one.
        if (std::find(objects_.begin(), objects_.end(), hit.object) == objects_.end()) {
            objects_.push_back(hit.object);
        }
    }
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 position) const
{
    CollectHits(position);
    return objects_;
}

GameObject* EventSystem::Raycast(Vector2 position) const
{
    CollectHits(position);
    return objects_.empty() ? nullptr : objects_.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    for (const Pointer& pointer : pointers_) {
        if (pointer.data.pointerId == pointerId) {
            return static_cast<bool>(pointer.data.pointerEnter);
        }
    }
    return false;
}

void EventSystem::Process()
{
    // Handlers may report more input (tools, tests): it waits for the next input phase.
    routing_.clear();
    // The swap leaves queue_ empty but with the old storage, ready for input that arrives during
    // routing.
    routing_.swap(queue_);
    for (const Input& input : routing_) {
        // The observer comes before the claim check, so it sees claimed inputs too.
        if (observer_) {
            observer_(input);
        }
        if (Claimed(input)) {
            continue;
        }
        Pointer& pointer = Track(input.pointerId, input.position);
        switch (input.kind) {
        case Kind::Down:
            // A second Down without an Up between them first closes the old press at its last
            // known position, so the pressed object still gets its release.
            if (pointer.pressed) {
                Release(pointer, pointer.data.position);
            }
            Press(pointer, input.position);
            break;
        case Kind::Move:
            Move(pointer, input.position);
            break;
        case Kind::Up:
            if (pointer.pressed) {
                Release(pointer, input.position);
            }
            // The record goes with the Up. A later Move with the same id starts a new one at its
            // own position, so its first delta is zero.
            std::erase_if(pointers_, [&](const Pointer& p) { return p.data.pointerId == input.pointerId; });
            break;
        }
    }
}

bool EventSystem::Claimed(const Input& input)
{
    const auto claimed = std::find(claimedPointers_.begin(), claimedPointers_.end(), input.pointerId);
    if (input.kind == Kind::Down) {
        // A new press drops any claim left from an earlier one; the claim function then decides
        // afresh.
        if (claimed != claimedPointers_.end()) {
            claimedPointers_.erase(claimed);
        }
        if (!pressClaim_ || !pressClaim_(input.position)) {
            return false;
        }
        // A pointer still pressed on the canvas lets go there first.
        for (Pointer& pointer : pointers_) {
            if (pointer.data.pointerId == input.pointerId && pointer.pressed) {
                Release(pointer, pointer.data.position);
            }
        }
        claimedPointers_.push_back(input.pointerId);
        return true;
    }
    // Movements and releases never ask the claim function; they follow the decision made at their
    // press.
    if (claimed == claimedPointers_.end()) {
        return false;
    }
    if (input.kind == Kind::Up) {
        claimedPointers_.erase(claimed);
    }
    return true;
}

// The returned reference holds only until pointers_ gains or loses an entry.
EventSystem::Pointer& EventSystem::Track(int pointerId, Vector2 position)
{
    for (Pointer& pointer : pointers_) {
        if (pointer.data.pointerId == pointerId) {
            return pointer;
        }
    }
    Pointer& pointer = pointers_.emplace_back();
    pointer.data.pointerId = pointerId;
    pointer.data.position = position;
    pointer.lastDrag = position;
    return pointer;
}

void EventSystem::Hover(Pointer& pointer, GameObject* target)
{
    GameObject* old = pointer.data.pointerEnter.Get();
    if (old == target) {
        return;
    }
    // Objects above both targets get neither call. Moving from child A to child B of one panel
    // exits A and enters B, while the panel stays entered.
    const GameObject* common = CommonAncestor(old, target);
    // Both chains go on top of the shared stack, for handlers may hover other pointers meanwhile.
    const std::size_t base = chains_.size();
    ChainBelow(old, common, chains_);
    const std::size_t entering = chains_.size();
    ChainBelow(target, common, chains_);
    const std::size_t end = chains_.size();
    // Set before the calls, so handlers already see the new target.
    pointer.data.pointerEnter = target;
    for (std::size_t i = base; i < entering; ++i) {
        Execute<IPointerExitHandler>(chains_[i].Get(), "OnPointerExit", targets_,
                                     [&](IPointerExitHandler& h) { h.OnPointerExit(pointer.data); });
    }
    for (std::size_t i = entering; i < end; ++i) {
        Execute<IPointerEnterHandler>(chains_[i].Get(), "OnPointerEnter", targets_,
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer.data); });
    }
    chains_.resize(base);
}

void EventSystem::Press(Pointer& pointer, Vector2 position)
{
    PointerEventData& data = pointer.data;
    data.delta = Vector2::Zero();
    data.position = position;
    data.pressPosition = position;
    GameObject* hit = Raycast(position);
    // Enter and exit go out before the press is recorded.
    Hover(pointer, hit);

    pointer.pressed = true;
    pointer.lastDrag = position;
    data.dragging = false;
    data.eligibleForClick = true;
    data.rawPointerPress = hit;
    data.pointerDrag = FindHandler<IDragHandler>(hit);
    GameObject* pressed = FindHandler<IPointerDownHandler>(hit);
    // Without a press handler the click handler's object takes the press, so that Release can
    // match it.
    data.pointerPress = pressed ? pressed : FindHandler<IPointerClickHandler>(hit);
    Execute<IPointerDownHandler>(pressed, "OnPointerDown", targets_,
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Pointer& pointer, Vector2 position)
{
    PointerEventData& data = pointer.data;
    if (!pointer.pressed) {
        // While pressed, delta is instead measured below from the last drag sent.
        data.delta = position - data.position;
    }
    data.position = position;
    Hover(pointer, Raycast(position));
    GameObject* drag = data.pointerDrag.Get();
    if (!pointer.pressed || drag == nullptr || position == pointer.lastDrag) {
        return;
    }
    if (!data.dragging) {
        // With a threshold of 10 and a press at (100,100), a move to (106,100) gives 36 < 100 and
        // stops here. A move to (112,100) gives 144, so the drag begins and its first delta is
        // (12,0), the whole way from the press.
        if ((position - data.pressPosition).SqrMagnitude() < dragThreshold_ * dragThreshold_) {
            return;
        }
        data.dragging = true;
        Execute<IBeginDragHandler>(drag, "OnBeginDrag", targets_,
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    // A drag that another object receives ends the press: no click, and the pressed object is released.
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        Execute<IPointerUpHandler>(pressed, "OnPointerUp", targets_,
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
    }
    data.delta = position - pointer.lastDrag;
    pointer.lastDrag = position;
    // Read again from the Ref, because the handlers called above may have destroyed the receiver.
    Execute<IDragHandler>(data.pointerDrag.Get(), "OnDrag", targets_,
                          [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(Pointer& pointer, Vector2 position)
{
    PointerEventData& data = pointer.data;
    if (position != data.position) {
        Move(pointer, position);
    }
    GameObject* pressed = data.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, "OnPointerUp", targets_,
                               [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Raycasts after the release handlers have run, so their changes to the scene count. A drag
    // received by the pressed object itself leaves eligibleForClick set and can still end in a
    // click.
    GameObject* clicked = FindHandler<IPointerClickHandler>(Raycast(position));
    if (pressed && clicked == pressed && data.eligibleForClick) {
        Execute<IPointerClickHandler>(pressed, "OnPointerClick", targets_,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        Execute<IEndDragHandler>(data.pointerDrag.Get(), "OnEndDrag", targets_,
                                 [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // The press state is cleared only after click and end-drag, whose handlers can still read it,
    // and before the exit calls.
    pointer.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    Hover(pointer, nullptr);
}

} // namespace Engine
