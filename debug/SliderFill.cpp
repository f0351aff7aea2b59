/*
 * Moves only the horizontal anchors: a normalised value of 0.25 puts the right one at a quarter.
 */
#include "debug/SliderFill.hpp"

#include "platform/scene/ComponentRegistry.hpp"
#include "platform/ui/RectTransform.hpp"

SPLITRAIL_COMPONENT(SliderFill)

void SliderFill::Follow()
{
    auto* rect = GetComponent<Engine::RectTransform>();
    if (rect == nullptr || !slider) {
        return;
    }
    rect->anchorMin.x = 0;
    rect->anchorMax.x = slider->NormalizedValue();
}
