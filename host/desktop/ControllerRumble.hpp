/// @class Engine::ControllerRumble
/// ControllerRumble: the haptics backend of the desktop: each tap the game asks for becomes a rumble pulse
/// on every connected game controller, a light tap a short weak pulse and a medium one a longer, stronger
/// pulse. Without a controller a tap does nothing. The host passes on the window's controller arrivals and
/// departures; the controllers open here are closed when it goes. Needs SDL's game controller subsystem,
/// which it starts and stops itself.
#pragma once

#include "platform/services/Haptics.hpp"

#include <cstdint>
#include <mutex>
#include <vector>

struct _SDL_GameController;

namespace Engine {

class ControllerRumble final : public HapticsBackend {
public:
    /// Motor strengths (0..65535) and length of one pulse.
    struct Pulse {
        /// Strength of the low-frequency motor, 0 to 65535.
        std::uint16_t lowFrequency;
        /// Strength of the high-frequency motor, 0 to 65535.
        std::uint16_t highFrequency;
        /// How long the pulse lasts.
        std::uint32_t milliseconds;
    };
    /// The pulse that plays an impact.
    static Pulse PulseFor(HapticImpact impact);

    /// Starts the controller subsystem; without it (no joystick support) taps go nowhere.
    ControllerRumble();
    ~ControllerRumble() override;
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    /// SDL_CONTROLLERDEVICEADDED: the device index it names.
    void DeviceAdded(int deviceIndex);
    /// SDL_CONTROLLERDEVICEREMOVED: the joystick instance id it names.
    void DeviceRemoved(int instanceId);
    /// Connected controllers that can rumble.
    int ControllerCount() const;

    /// Rumbles every connected controller with the impact's pulse.
    void Play(HapticImpact impact) override;

private:
    mutable std::mutex mutex_;
    std::vector<_SDL_GameController*> controllers_;
    bool started_ = false;
};

} // namespace Engine
