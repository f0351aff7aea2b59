/// @file
/// The pointer handler interfaces. A component that implements one receives that notification when the
/// event system routes a pointer to its object (or to a child without a handler of its own: the first
/// object up from the raycast target that has one gets it). Enabled behaviours on active objects only.
#pragma once

#include "platform/ui/PointerEventData.hpp"

namespace Engine {

/// Sent when a pointer comes over the object.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    /// The pointer came over the object.
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

/// Sent when a pointer leaves the object.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    /// The pointer left the object.
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

/// Sent when a pointer is pressed on the object.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// The pointer was pressed on the object.
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

/// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// The pointer was released.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

/// A press and a release on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// The press was a click.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

/// Sent when a pressed pointer starts dragging.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    /// The drag began.
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

/// Every movement of a pressed pointer, with the movement in eventData.delta.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// The pointer moved while pressed.
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

/// Sent when a drag ends.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    /// The drag ended.
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

} // namespace Engine
