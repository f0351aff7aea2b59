/*
 * Hands a finished write to the one listener installed for the process, and separately keeps the
 * switch that FileDescriptor::Sync reads before each flush.
 */
#include "platform/storage/DurableWrites.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/ServiceSlot.hpp"

#include <atomic>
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

// Relaxed access is enough because the flag publishes no other data.
std::atomic<bool> flushesToDisk{true};

} // namespace

void DurableWrites::Written(const std::filesystem::path& file)
{
    // This local share keeps the listener alive through the call, even if another thread installs
    // a different one meanwhile.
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

bool DurableWrites::FlushesToDisk()
{
    return flushesToDisk.load(std::memory_order_relaxed);
}

void DurableWrites::SetFlushesToDisk(bool flushes)
{
    flushesToDisk.store(flushes, std::memory_order_relaxed);
}

} // namespace Engine
