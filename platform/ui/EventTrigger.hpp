/// @class Engine::EventTrigger
/// EventTrigger: turns pointer notifications on its object into scene events. Each entry pairs a kind of
/// notification with a callback; every entry of the kind that arrived is invoked, in list order, with the
/// pointer event data. A callback that destroys the trigger ends the notification after its call.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/scene/SceneEvent.hpp"
#include "platform/ui/EventHandlers.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace Engine {

/// The pointer notifications an EventTrigger entry can answer.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag
};

/// The names a scene file gives the values.
constexpr std::array<std::string_view, 8> EnumNames(EventTriggerType)
{
    return {"PointerEnter", "PointerExit", "PointerDown", "PointerUp",
            "PointerClick", "BeginDrag",   "Drag",        "EndDrag"};
}

// Handles all eight notifications whatever the list holds; each override passes its own kind to
// Raise, which filters the entries. A notification without a matching entry therefore calls
// nothing.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    /// One notification and the event it raises.
    struct Entry {
        /// The notification answered.
        EventTriggerType eventID = EventTriggerType::PointerClick;
        /// Raised with the notification's data.
        SceneEvent<PointerEventData&> callback;

        /// The fields the scene file sets.
        template <class V> void Reflect(V& v)
        {
            v("eventID", eventID);
            v("callback", callback);
        }
    };

    /// The entries, in order: every entry of a notification raises its event.
    std::vector<Entry> triggers;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("triggers", triggers);
        TransientBases<IPointerEnterHandler, IPointerExitHandler, IPointerDownHandler, IPointerUpHandler,
                       IPointerClickHandler, IBeginDragHandler, IDragHandler, IEndDragHandler>(v, *this);
    }

    ///@{
    /// Raises the entries of that notification.
    void OnPointerEnter(PointerEventData& eventData) override
    {
        Raise(EventTriggerType::PointerEnter, eventData);
    }
    void OnPointerExit(PointerEventData& eventData) override
    {
        Raise(EventTriggerType::PointerExit, eventData);
    }
    void OnPointerDown(PointerEventData& eventData) override
    {
        Raise(EventTriggerType::PointerDown, eventData);
    }
    void OnPointerUp(PointerEventData& eventData) override { Raise(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(PointerEventData& eventData) override
    {
        Raise(EventTriggerType::PointerClick, eventData);
    }
    void OnBeginDrag(PointerEventData& eventData) override { Raise(EventTriggerType::BeginDrag, eventData); }
    void OnDrag(PointerEventData& eventData) override { Raise(EventTriggerType::Drag, eventData); }
    void OnEndDrag(PointerEventData& eventData) override { Raise(EventTriggerType::EndDrag, eventData); }
    ///@}

private:
    // Rereads the list size at each step, so an entry of the same kind that a callback appends is
    // still invoked during the same notification.
    void Raise(EventTriggerType type, PointerEventData& eventData);
};

} // namespace Engine
