/*
 * Keeps a list of open SDL controllers and sends each requested tap to all of them as a rumble
 * pulse. Arrivals add to the list and departures take from it, matched by joystick instance id.
 * One mutex guards the list, so a tap cannot use a controller while another call closes it.
 */
#include "host/desktop/ControllerRumble.hpp"

#include "platform/core/Log.hpp"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace Engine {

ControllerRumble::Pulse ControllerRumble::PulseFor(HapticImpact impact)
{
    switch (impact) {
    // Of the full 65535, a light tap drives the motors at about 9 % and 22 %, a medium one at
    // about 38 % and 63 %.
    case HapticImpact::Light:
        return {0x1800, 0x3800, 40};
    case HapticImpact::Medium:
        return {0x6000, 0xA000, 110};
    }
    // An impact without a case of its own gets zero strength for zero time.
    return {0, 0, 0};
}

ControllerRumble::ControllerRumble()
{
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) {
        Log::Info(std::string("Controller rumble: no game controller support: ") + SDL_GetError());
    }
}

ControllerRumble::~ControllerRumble()
{
    {
        // The controllers are closed before the subsystem that owns them stops; the inner block
        // ends the lock first.
        std::lock_guard lock(mutex_);
        for (SDL_GameController* controller : controllers_) {
            SDL_GameControllerClose(controller);
        }
        controllers_.clear();
    }
    // SDL counts starts of a subsystem, so a failed start must not be matched by a stop.
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void ControllerRumble::DeviceAdded(int deviceIndex)
{
    if (!started_) {
        return;
    }
    std::lock_guard lock(mutex_);
    // SDL reports the controllers present at start-up as arrivals too, and may repeat one.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Compared by instance id, because a device index can shift as controllers come and go.
    const bool known = std::any_of(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    if (known) {
        return;
    }
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) {
        controllers_.push_back(controller);
        const char* name = SDL_GameControllerName(controller);
        Log::Info(std::string("Controller rumble: ") + (name ? name : "a controller") +
                  (SDL_GameControllerHasRumble(controller) ? " connected" : " connected, without rumble"));
    }
}

void ControllerRumble::DeviceRemoved(int instanceId)
{
    std::lock_guard lock(mutex_);
    const auto gone = std::find_if(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId;
    });
    // A departure of a controller that was not opened here changes nothing.
    if (gone != controllers_.end()) {
        SDL_GameControllerClose(*gone);
        controllers_.erase(gone);
    }
}

int ControllerRumble::ControllerCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(controllers_.size());
}

void ControllerRumble::Play(HapticImpact impact)
{
    const Pulse pulse = PulseFor(impact);
    std::lock_guard lock(mutex_);
    for (SDL_GameController* controller : controllers_) {
        // A controller without motors refuses the pulse; that is no failure of the game's.
        SDL_GameControllerRumble(controller, pulse.lowFrequency, pulse.highFrequency, pulse.milliseconds);
    }
}

} // namespace Engine
