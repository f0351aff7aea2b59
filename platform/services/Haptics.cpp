/*
 * Forwards each tap to the backend held in one process-wide slot, which is created on first use
 * and shared by Play, SetBackend and Backend.
 */
#include "platform/services/Haptics.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ServiceSlot.hpp"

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

} // namespace

void Haptics::Play(HapticImpact impact)
{
    // This local shared_ptr keeps an owned backend alive through the call even if another thread
    // replaces it meanwhile.
    const std::shared_ptr<HapticsBackend> backend = Backend();
    if (!backend) {
        return;
    }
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
