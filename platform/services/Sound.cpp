#include "platform/services/Sound.hpp"

#include "platform/core/Log.hpp"

#include <exception>
#include <mutex>
#include <string>

namespace Engine {
namespace {

struct SoundState {
    std::mutex mutex;
    std::shared_ptr<SoundBackend> backend;
};

SoundState& State()
{
    static SoundState state;
    return state;
}

} // namespace

void Sound::Play(std::string_view name)
{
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
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.backend.swap(backend);
    return backend;
}

std::shared_ptr<SoundBackend> Sound::Backend()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.backend;
}

} // namespace Engine
