/*
 * Turns a haptic tap into one browser vibration through an inline JavaScript function.
 */
#include "host/web/WebHaptics.hpp"

#include <emscripten/emscripten.h>

namespace Engine {
namespace {

// clang-format off
EM_JS(void, splitrail_vibrate, (int milliseconds), {
    const activation = navigator.userActivation;
    if (typeof navigator.vibrate === "function" && (!activation || activation.hasBeenActive)) {
        navigator.vibrate(milliseconds);
    }
});
// clang-format on

} // namespace

void WebHaptics::Play(HapticImpact impact)
{
    // Every impact but Light gets the medium length, so a new enum value would too.
    splitrail_vibrate(impact == HapticImpact::Light ? LightMilliseconds : MediumMilliseconds);
}

} // namespace Engine
