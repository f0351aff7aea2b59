/// @class Engine::Button
/// Button: raises `onClick` when a press and a release land on its object (or a child without a click
/// handler of its own) while it is interactable, enabled and active. Pair it with a Graphic that catches
/// the pointer.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/scene/SceneEvent.hpp"
#include "platform/ui/EventHandlers.hpp"

namespace Engine {

class Button : public Behaviour, public IPointerClickHandler {
public:
    /// Whether clicks reach onClick.
    bool interactable = true;
    /// Raised on every click while interactable.
    SceneEvent<> onClick;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("interactable", interactable);
        v("onClick", onClick);
        TransientBases<IPointerClickHandler>(v, *this);
    }

    /// Raises onClick when interactable.
    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace Engine
