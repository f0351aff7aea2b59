/*
 * Passes each tap to the backend held in one process-wide slot, after checking an atomic switch
 * that starts on; a tap is dropped when the switch is off or the slot is empty.
 */
#include "platform/services/Haptics.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ServiceSlot.hpp"

#include <atomic>
#include <exception>
#include <string>
#include <utility>

namespace Engine {
namespace {

ServiceSlot<HapticsBackend>& Slot()
{
    static ServiceSlot<HapticsBackend> slot;
    return slot;
}

std::atomic<bool>& EnabledFlag()
{
    static std::atomic<bool> enabled{true};
    return enabled;
}

} // namespace

void Haptics::SetEnabled(bool enabled)
{
    EnabledFlag().store(enabled);
}

bool Haptics::Enabled()
{
    return EnabledFlag().load();
}

void Haptics::Play(HapticImpact impact)
{
    if (!Enabled()) {
        return;
    }
    // This copy of the pointer keeps the backend alive through the tap even if another thread
    // replaces it meanwhile.
    const std::shared_ptr<HapticsBackend> backend = Backend();
    if (!backend) {
        return;
    }
    // Callers see a failed tap as a log line, not as an exception.
    try {
        backend->Play(impact);
    } catch (const std::exception& error) {
        Log::Error(std::string("Haptics: the tap failed: ") + error.what());
    }
}

std::shared_ptr<HapticsBackend> Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend)
{
    return Slot().Set(std::move(backend));
}

std::shared_ptr<HapticsBackend> Haptics::Backend()
{
    return Slot().Get();
}

} // namespace Engine
