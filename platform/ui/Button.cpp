/*
 * Passes a routed click on to onClick, unless the button is not interactable or inactive.
 */
#include "platform/ui/Button.hpp"

#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(Engine::Button)

namespace Engine {

void Button::OnPointerClick(PointerEventData&)
{
    if (interactable && IsActiveAndEnabled()) {
        onClick.Invoke();
    }
}

} // namespace Engine
