/// @struct Engine::PointerEventData
/// What the event system tells a handler about one pointer (a finger, or the mouse) at one notification.
/// Positions are screen pixels with the origin at the bottom-left corner, +Y up. The event system owns the
/// data of every pointer it tracks; handlers get it by reference for the length of the call.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector2.hpp"

namespace Engine {

struct PointerEventData {
    /// The host's id of the finger or mouse.
    int pointerId = 0;
    /// Screen position in pixels.
    Vector2 position;
    /// Movement since the previous drag notification of this pointer (since the press, for the first).
    Vector2 delta;
    /// Where the current press began.
    Vector2 pressPosition;
    /// The topmost raycast target under the pointer.
    Ref<GameObject> pointerEnter;
    /// The object that took the press (its press handler, or failing that its click handler).
    Ref<GameObject> pointerPress;
    /// The raycast target under the pointer when the press began.
    Ref<GameObject> rawPointerPress;
    /// The object that receives the drag notifications of the current press.
    Ref<GameObject> pointerDrag;
    /// Whether the pointer is dragging.
    bool dragging = false;
    /// A release over pointerPress still counts as a click.
    bool eligibleForClick = false;
};

} // namespace Engine
