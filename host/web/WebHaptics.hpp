/// @class Engine::WebHaptics
/// WebHaptics: the game's haptic taps as the browser's vibration (navigator.vibrate), where the browser
/// has it, once the page has had a touch or a click (browsers refuse vibration before, with a console
/// complaint). Elsewhere taps go nowhere, as without any backend.
#pragma once

#include "platform/services/Haptics.hpp"

namespace Engine {

class WebHaptics final : public HapticsBackend {
public:
    /// Vibration lengths in milliseconds: the light tap short, the medium one about twice as long.
    static constexpr int LightMilliseconds = 10;
    /// Length of a medium vibration; light ones are shorter.
    static constexpr int MediumMilliseconds = 22;

    /// Vibrates the phone, where the browser allows it.
    void Play(HapticImpact impact) override;
};

} // namespace Engine
