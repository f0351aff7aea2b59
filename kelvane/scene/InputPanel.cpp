/*
 * Raises the scene events directly from each pointer notification, the scaled values first and the
 * full event data last, so listeners run before the handler returns.
 */
#include "kelvane/scene/InputPanel.hpp"

#include "platform/loop/Screen.hpp"
#include "platform/scene/ComponentRegistry.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(Kelvane::InputPanel)

namespace Kelvane {
namespace {

// Both axes use the width's factor, so a drag keeps its direction: on a screen 768 pixels wide the
// factor is 2 and a move of (10, 5) becomes (20, 10).
Vector2 Scaled(Vector2 pixels)
{
    const float factor = InputPanel::ScaledScreenWidth / static_cast<float>(Screen::Width());
    return {pixels.x * factor, pixels.y * factor};
}

} // namespace

void InputPanel::Awake()
{
    // Enable and Disable go through this reference, so they need Awake to have run with an image
    // on the same object.
    inputImage = GetComponent<Image>();
}

void InputPanel::Enable()
{
    inputImage->SetEnabled(true);
}
void InputPanel::Disable()
{
    inputImage->SetEnabled(false);
}

void InputPanel::OnDrag(PointerEventData& eventData)
{
    OnDragDelta.Invoke(Scaled(eventData.delta));
    OnDragPosition.Invoke(Scaled(eventData.position));
    OnDragFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerDown(PointerEventData& eventData)
{
    OnPointDownPosition.Invoke(Scaled(eventData.position));
    OnPointerDownEvent.Invoke();
    OnPointerDownFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerUp(PointerEventData& eventData)
{
    OnPointerUpPosition.Invoke(Scaled(eventData.position));
    OnPointerUpEvent.Invoke();
    OnPointerUpFullInfo.Invoke(eventData);
}

void InputPanel::OnPointerExit(PointerEventData& eventData)
{
    OnPointerExitPosition.Invoke(Scaled(eventData.position));
    OnPointerExitEvent.Invoke();
    OnPointerExitFullInfo.Invoke(eventData);
}

} // namespace Kelvane
