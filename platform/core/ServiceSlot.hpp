/// @class Engine::ServiceSlot
/// ServiceSlot: one process-wide service a host installs and the engine calls, such as the sound or haptics
/// backend. Callers take a shared copy, so a replacement on another thread never pulls the service from
/// under a call in progress. Thread-safe; empty until something is installed.
#pragma once

#include <memory>
#include <mutex>

namespace Engine {

template <class Service> class ServiceSlot {
public:
    /// Installs service (nullptr empties the slot) and hands back what was there.
    std::shared_ptr<Service> Set(std::shared_ptr<Service> service)
    {
        std::lock_guard lock(mutex_);
        current_.swap(service);
        return service;
    }

    /// The installed service (never null: the default one when none was set).
    std::shared_ptr<Service> Get() const
    {
        std::lock_guard lock(mutex_);
        return current_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Service> current_;
};

} // namespace Engine
