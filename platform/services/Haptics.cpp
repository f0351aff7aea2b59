#include "platform/services/Haptics.hpp"

#include "platform/core/Log.hpp"

#include <exception>
#include <mutex>
#include <string>

namespace Engine {
namespace {

struct HapticsState {
    std::mutex mutex;
    std::shared_ptr<HapticsBackend> backend;
};

HapticsState& State()
{
    static HapticsState state;
    return state;
}

} // namespace

void Haptics::Play(HapticImpact impact)
{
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
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.backend.swap(backend);
    return backend;
}

std::shared_ptr<HapticsBackend> Haptics::Backend()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.backend;
}

} // namespace Engine
