#include "platform/storage/DurableWrites.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ServiceSlot.hpp"

#include <exception>
#include <string>
#include <utility>

namespace Engine {
namespace {

ServiceSlot<DurableWriteListener>& Slot()
{
    static ServiceSlot<DurableWriteListener> slot;
    return slot;
}

} // namespace

void DurableWrites::Written(const std::filesystem::path& file)
{
    const std::shared_ptr<DurableWriteListener> listener = Slot().Get();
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
    return Slot().Set(std::move(listener));
}

} // namespace Engine
