/// @class Engine::DurableWrites
/// DurableWrites: the moment a write the game counts on has reached the file system (a stored setting, a
/// save file replaced or removed, an analytics line). On a disk the writer's own flush is all there is to
/// it; a host whose files live in memory until it copies them out (the browser's, to its storage) installs
/// a listener here and copies them then. Writers call Written after the write has fully succeeded, never
/// after a failed one. Safe to call from any thread; the listener runs on the writing thread, must not
/// write durably itself, and a failure it throws is one error line, never the writer's.
#pragma once

#include <filesystem>
#include <memory>

namespace Engine {

/// What a host implements to hear of durable writes.
class DurableWriteListener {
public:
    virtual ~DurableWriteListener() = default;
    /// `file` was written (or removed) durably, as far as the file system goes.
    virtual void Written(const std::filesystem::path& file) = 0;
};

class DurableWrites {
public:
    /// Tells the listener, if there is one, that `file` was written durably.
    static void Written(const std::filesystem::path& file);

    /// Installs the listener (nullptr: none); returns the one it replaces.
    static std::shared_ptr<DurableWriteListener> SetListener(std::shared_ptr<DurableWriteListener> listener);

    /// Whether durable writes wait for the disk: on, unless a process whose data directory is its own
    /// scratch turns it off (the level table, replays, the level tools). Off, every write still happens,
    /// in the same order, and still reaches the listener; only the flush to disk is left out. Read at each
    /// flush, and when the stored settings open.
    static bool FlushesToDisk();
    /// Whether writes wait for the disk (off only for throwaway data directories).
    static void SetFlushesToDisk(bool flushes);
};

} // namespace Engine
