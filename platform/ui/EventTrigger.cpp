#include "platform/ui/EventTrigger.hpp"

#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(Engine::EventTrigger)

namespace Engine {

void EventTrigger::Raise(EventTriggerType type, PointerEventData& eventData)
{
    // By index, with a copy of each event: a callback may add entries (moving the list) or destroy this
    // component, which then stops here.
    const Ref<EventTrigger> self(this);
    for (std::size_t i = 0; self && i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) {
            continue;
        }
        const SceneEvent<PointerEventData&> callback = triggers[i].callback;
        callback.Invoke(eventData);
    }
}

} // namespace Engine
