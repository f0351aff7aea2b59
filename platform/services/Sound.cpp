/*
 * Passes a sound's name to the backend in one shared slot, and turns a std::exception from it into
 * a log line naming the sound.
 */
#include "platform/services/Sound.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ServiceSlot.hpp"

#include <exception>
#include <string>
#include <utility>

namespace Engine {
namespace {

ServiceSlot<SoundBackend>& Slot()
{
    static ServiceSlot<SoundBackend> slot;
    return slot;
}

} // namespace

void Sound::Play(std::string_view name)
{
    // Fetched once into a local, so the null check and the call see the same backend even if
    // SetBackend runs between them.
    const std::shared_ptr<SoundBackend> backend = Backend();
    if (!backend) {
        return;
    }
    try {
        backend->Play(name);
    } catch (const std::exception& error) {
        Log::Error("Sound: '" + std::string(name) + "' failed to play: " + error.what());
    }
}

std::shared_ptr<SoundBackend> Sound::SetBackend(std::shared_ptr<SoundBackend> backend)
{
    return Slot().Set(std::move(backend));
}

std::shared_ptr<SoundBackend> Sound::Backend()
{
    return Slot().Get();
}

} // namespace Engine
