/*
 * Turns queued pointer reports into handler calls on scene objects. Enqueue fills queue_; Process
 * swaps it into routing_, drops what Claimed takes, and hands the rest, with the pointer's entry
 * from Track, to Press, Move or Release. These use Raycast to find the target, Hover to send exits
 * and enters, FindHandler to pick a receiver and Execute to call it. A pointer's entry in
 * pointers_ carries its press, drag and hover state from one report to the next. Objects
 * remembered there can be gone by the next step, so they are read back with Get, and Execute
 * ignores null.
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

// A component that is not a Behaviour has no enabled state to check, so it counts as listening.
bool Listens(const Component& component)
{
    const auto* behaviour = dynamic_cast<const Behaviour*>(&component);
    return behaviour == nullptr || behaviour->IsActiveAndEnabled();
}

// A disabled handler does not count, so FindHandler goes on past its object to the parents.
template <class Handler> bool HasHandler(const GameObject& object)
{
    for (const auto& component : object.Components()) {
        if (dynamic_cast<Handler*>(component.get()) && Listens(*component)) {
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
/// so the list is taken first and each entry is checked again before its call.
template <class Handler, class Call> void Execute(GameObject* object, const char* step, Call call)
{
    if (object == nullptr) {
        return;
    }
    std::vector<Ref<Component>> targets;
    for (const auto& component : object->Components()) {
        if (dynamic_cast<Handler*>(component.get())) {
            targets.emplace_back(component.get());
        }
    }
    for (const Ref<Component>& target : targets) {
        Component* component = target.Get();
        if (component == nullptr || !Listens(*component)) {
            continue;
        }
        // The cast cannot give null here: only components that passed the same cast were
        // collected.
        Runtime::Current().Guard(*component, step, [&] { call(*dynamic_cast<Handler*>(component)); });
    }
}

// Lists the objects innermost first, leaving out `stop`; with a null `stop` the chain runs up to
// the root. It holds Refs because handlers called for one entry may destroy a later one.
std::vector<Ref<GameObject>> ChainBelow(GameObject* from, const GameObject* stop)
{
    std::vector<Ref<GameObject>> chain;
    for (GameObject* object = from; object && object != stop; object = object->Parent()) {
        chain.emplace_back(object);
    }
    return chain;
}

// Finds the nearest shared object, where an object counts as its own ancestor. The result is null
// when either side is null or the two lie in separate trees, and the chains built from it then
// reach their roots.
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
    // A hook_ of 0 means that no runtime existed at construction and nothing was registered.
    if (hook_ != 0 && Runtime::Exists()) {
        Runtime::Current().RemoveHook(hook_);
    }
}

void EventSystem::AddCanvas(Canvas& canvas)
{
    // The order of this list matters: among canvases with equal sortingOrder, RaycastAll puts the
    // one added later on top.
    canvases_.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas)
{
    // Entries whose canvas is already gone are swept out along with the one named.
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
    // Refusing these here keeps NaN and infinity out of the hit tests and the delta arithmetic
    // further on.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Warning(
            fmt::format("EventSystem: ignored pointer {} at a position that is not finite", pointerId));
        return;
    }
    queue_.push_back({kind, pointerId, position});
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 position) const
{
    struct Hit {
        int sortingOrder;
        std::size_t canvas;
        std::size_t drawn;
        GameObject* object;
    };
    std::vector<Hit> hits;
    for (std::size_t c = 0; c < canvases_.size(); ++c) {
        const Canvas* canvas = canvases_[c].Get();
        // A nested canvas is skipped because its graphics are collected through its root; taking
        // it as well would list them twice.
        if (canvas == nullptr || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) {
            continue;
        }
        // Depth-first order is drawing order: later entries lie on top.
        const auto graphics = canvas->GetComponentsInChildren<Graphic>();
        for (std::size_t g = 0; g < graphics.size(); ++g) {
            const Graphic& graphic = *graphics[g];
            const RectTransform* rect = graphic.rectTransform();
            if (graphic.raycastTarget && graphic.Enabled() && rect && rect->ScreenRect().Contains(position)) {
                hits.push_back({canvas->sortingOrder, c, g, &graphic.gameObject()});
            }
        }
    }
    // Topmost comes first: higher sortingOrder, then the later canvas, then the later graphic.
    // With orders 5 and 0, each hit of the canvas at 5 precedes those of the canvas at 0, however
    // late the latter were drawn.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder > b.sortingOrder;
        }
        return a.canvas != b.canvas ? a.canvas > b.canvas : a.drawn > b.drawn;
    });
    std::vector<GameObject*> objects;
    for (const Hit& hit : hits) {
        // An object with several graphics under the point is listed once, at its topmost hit.
        if (std::find(objects.begin(), objects.end(), hit.object) == objects.end()) {
            objects.push_back(hit.object);
        }
    }
    return objects;
}

GameObject* EventSystem::Raycast(Vector2 position) const
{
    const auto all = RaycastAll(position);
    return all.empty() ? nullptr : all.front();
}

// Answers from the last routed state without a new raycast; a pointer with no entry is over
// nothing.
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
    // After the swap queue_ is empty and ready for new reports, while routing_ stays unchanged
    // during the loop and remains readable through LastRouted.
    routing_.swap(queue_);
    for (const Input& input : routing_) {
        if (observer_) {
            observer_(input);
        }
        // The claim is checked after the observer has run, so claimed input is still observed and
        // still appears in LastRouted.
        if (Claimed(input)) {
            continue;
        }
        Pointer& pointer = Track(input.pointerId, input.position);
        switch (input.kind) {
        case Kind::Down:
            // A second press without a release between them first ends the old one at its last
            // known position, so its handlers still get their closing calls.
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
            // The entry is dropped only after Release, which works on a reference into this
            // vector. A later report with the same id starts a fresh entry.
            std::erase_if(pointers_, [&](const Pointer& p) { return p.data.pointerId == input.pointerId; });
            break;
        }
    }
}

// Decides on the press and then holds to that answer. If the press of pointer 3 is claimed, its id
// stays in claimedPointers_, its movements are swallowed, and its release is swallowed too and
// removes the id.
bool EventSystem::Claimed(const Input& input)
{
    const auto claimed = std::find(claimedPointers_.begin(), claimedPointers_.end(), input.pointerId);
    if (input.kind == Kind::Down) {
        // A claim left from an earlier press with no release must not decide this one, so it is
        // dropped and pressClaim_ is asked afresh.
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
    if (claimed == claimedPointers_.end()) {
        return false;
    }
    if (input.kind == Kind::Up) {
        claimedPointers_.erase(claimed);
    }
    return true;
}

// Finds the pointer's entry or adds one. A new entry starts at the reported position, so a first
// movement has a delta of zero. The reference holds only until pointers_ gains or loses an entry.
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
    // Objects above both targets are not notified. Going from one child of a panel to its sibling
    // exits the first child and enters the second, while the panel, still hovered, hears nothing.
    const GameObject* common = CommonAncestor(old, target);
    const auto leaving = ChainBelow(old, common);
    const auto entering = ChainBelow(target, common);
    // Set before the calls, so exit and enter handlers already see the new target in pointerEnter.
    pointer.data.pointerEnter = target;
    for (const Ref<GameObject>& object : leaving) {
        Execute<IPointerExitHandler>(object.Get(), "OnPointerExit",
                                     [&](IPointerExitHandler& h) { h.OnPointerExit(pointer.data); });
    }
    for (const Ref<GameObject>& object : entering) {
        Execute<IPointerEnterHandler>(object.Get(), "OnPointerEnter",
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer.data); });
    }
}

void EventSystem::Press(Pointer& pointer, Vector2 position)
{
    PointerEventData& data = pointer.data;
    data.delta = Vector2::Zero();
    data.position = position;
    data.pressPosition = position;
    GameObject* hit = Raycast(position);
    // Enter handlers run before the press state is set up and before OnPointerDown, so an object
    // is hovered before it is pressed.
    Hover(pointer, hit);

    pointer.pressed = true;
    pointer.lastDrag = position;
    data.dragging = false;
    data.eligibleForClick = true;
    data.rawPointerPress = hit;
    data.pointerDrag = FindHandler<IDragHandler>(hit);
    GameObject* pressed = FindHandler<IPointerDownHandler>(hit);
    // An object that only handles clicks, such as a Button, is remembered as pressed so that
    // Release can match it. OnPointerDown below still goes only to a real down handler.
    data.pointerPress = pressed ? pressed : FindHandler<IPointerClickHandler>(hit);
    Execute<IPointerDownHandler>(pressed, "OnPointerDown",
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Pointer& pointer, Vector2 position)
{
    PointerEventData& data = pointer.data;
    // Without a press, delta is the step since the last report. During a press it is left alone
    // here and measured from lastDrag once a drag is sent.
    if (!pointer.pressed) {
        data.delta = position - data.position;
    }
    data.position = position;
    Hover(pointer, Raycast(position));
    GameObject* drag = data.pointerDrag.Get();
    // A report that does not move the pointer sends no drag, even with a threshold of 0.
    if (!pointer.pressed || drag == nullptr || position == pointer.lastDrag) {
        return;
    }
    if (!data.dragging) {
        // Squared lengths spare a square root. With a threshold of 10, a travel of (6, 7) gives 85
        // against 100 and waits; (6, 8) gives 100 and starts the drag. Since lastDrag is still the
        // press point, the first OnDrag then carries the whole (6, 8).
        if ((position - data.pressPosition).SqrMagnitude() < dragThreshold_ * dragThreshold_) {
            return;
        }
        data.dragging = true;
        Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    // A drag that another object receives ends the press: no click, and the pressed object is released.
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        Execute<IPointerUpHandler>(pressed, "OnPointerUp",
                                   [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
    }
    data.delta = position - pointer.lastDrag;
    pointer.lastDrag = position;
    Execute<IDragHandler>(data.pointerDrag.Get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(Pointer& pointer, Vector2 position)
{
    PointerEventData& data = pointer.data;
    // Going through Move first updates the hover and sends any last drag, so the handlers below
    // see the release point as the position.
    if (position != data.position) {
        Move(pointer, position);
    }
    GameObject* pressed = data.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The raycast is repeated after OnPointerUp, so changes made by those handlers count in
    // deciding what was clicked.
    GameObject* clicked = FindHandler<IPointerClickHandler>(Raycast(position));
    if (pressed && clicked == pressed && data.eligibleForClick) {
        Execute<IPointerClickHandler>(pressed, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // The flag is set just before OnBeginDrag is sent, so a press that never passed the threshold
    // gets no OnEndDrag.
    if (data.dragging) {
        Execute<IEndDragHandler>(data.pointerDrag.Get(), "OnEndDrag",
                                 [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // Cleared only after the calls above, whose handlers can still read the drag and press state.
    // Hovering over null then sends exits all the way up to the root.
    pointer.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    Hover(pointer, nullptr);
}

} // namespace Engine
