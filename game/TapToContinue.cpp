/*
 * Notes the unscaled time at each enabling, and a click raises the event once the arming period
 * since then has passed.
 */
#include "game/TapToContinue.hpp"

#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(TapToContinue)

void TapToContinue::OnEnable()
{
    shownAt_ = Time::UnscaledTime();
}

bool TapToContinue::Armed() const
{
    return Time::UnscaledTime() - shownAt_ >= armSeconds;
}

void TapToContinue::OnPointerClick(PointerEventData&)
{
    if (Armed()) {
        OnContinue.Invoke();
    }
}
