/*
 * Awake looks up the canvas scaler on the same object and then passes the serialised settings on
 * to it; without one, nothing is changed.
 */
#include "kelvane/scene/CanvasReferenceScaler.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(Kelvane::CanvasReferenceScaler)

namespace Kelvane {

void CanvasReferenceScaler::Awake()
{
    canvasScaler = GetComponent<Engine::CanvasScaler>();
    AdjustReferenceResolution();
}

void CanvasReferenceScaler::AdjustReferenceResolution()
{
    if (!canvasScaler) {
        return;
    }
    canvasScaler->uiScaleMode = uiScaleMode;
    canvasScaler->matchWidthOrHeight = matchWidthOrHeight;
    const float aspect =
        static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
    // Only the width follows the aspect: with the default reference, a screen of aspect 0.75 gives
    // 1536 * 0.75 / 0.4618, about 2495, by 2048.
    canvasScaler->referenceResolution = {mainReferenceResolution.x * aspect / BaseAspect,
                                         mainReferenceResolution.y};
}

} // namespace Kelvane
