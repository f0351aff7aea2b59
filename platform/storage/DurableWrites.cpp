#include "platform/storage/DurableWrites.hpp"

#include "platform/core/Log.hpp"

#include <exception>
#include <mutex>
#include <string>

namespace Engine {
namespace {

struct ListenerState {
    std::mutex mutex;
    std::shared_ptr<DurableWriteListener> listener;
};

ListenerState& State()
{
    static ListenerState state;
    return state;
}

} // namespace

void DurableWrites::Written(const std::filesystem::path& file)
{
    std::shared_ptr<DurableWriteListener> listener;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        listener = state.listener;
    }
    if (!listener) {
        return;
    }
    try {
        listener->Written(file);
    } catch (const std::exception& error) {
        Log::Error("Durable writes: the listener failed after " + file.string() +
                   " was written: " + error.what());
    }
}

std::shared_ptr<DurableWriteListener>
DurableWrites::SetListener(std::shared_ptr<DurableWriteListener> listener)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.listener.swap(listener);
    return listener;
}

} // namespace Engine
