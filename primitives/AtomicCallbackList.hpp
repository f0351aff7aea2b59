/// @file
/// A callback list whose adds and removes may race: the list reference lives in an atomic shared pointer and
/// every change builds the next list from the current one and installs it with compare-and-swap, retrying
/// from the then-current list when another thread got in between, so no concurrent change is lost.
/// Readers take the list as it stands (Load) and keep that snapshot alive while they walk it, never waiting
/// for a writer. Writers take turns on a mutex: each change copies the whole list, and unbounded retries
/// among many writers would copy it once per lost race, a cost that grows with contention; in turn, every
/// change copies it once.
#pragma once

#include "platform/core/CallbackList.hpp"

#include <atomic>
#include <mutex>
#include <utility>

namespace Kelvane {

/// A callback list whose adds and removes may come from several threads at once.
template <class Sig> class AtomicCallbackList {
public:
    /// The immutable snapshot readers walk.
    using List = Engine::CallbackList<Sig>;
    /// One member of the list.
    using DelegateType = typename List::DelegateType;

    AtomicCallbackList() = default;
    /// Starts from other's current list.
    AtomicCallbackList(const AtomicCallbackList& other) : snapshot(other.Current()) {}
    /// Replaces the list by other's current one.
    AtomicCallbackList& operator=(const AtomicCallbackList& other)
    {
        SnapshotPtr next = other.Current();
        const std::lock_guard turn(writers);
        snapshot.store(std::move(next));
        return *this;
    }

    /// Appends (callback-list rules: duplicates kept, an empty delegate ignored).
    void Add(DelegateType member)
    {
        Update([&member](const List& current) { return current.With(member); });
    }
    /// Takes out the last equal occurrence; an absent member is ignored.
    void Remove(const DelegateType& member)
    {
        Update([&member](const List& current) { return current.Without(member); });
    }
    /// Replaces the whole list.
    void Store(const List& list)
    {
        const std::lock_guard turn(writers);
        snapshot.store(list.Snapshot());
    }
    /// The list as it stands now; later changes never reach the copy.
    List Load() const { return List(Current()); }

private:
    using SnapshotPtr = typename List::SnapshotPtr;

    /// libstdc++ 12's load() releases its internal lock with relaxed order, a race ThreadSanitizer reports;
    /// a compare-and-swap releases it properly whether it fails or puts back the same pointer.
    SnapshotPtr Current() const
    {
        SnapshotPtr current;
        snapshot.compare_exchange_strong(current, current);
        return current;
    }

    template <class Change> void Update(Change change)
    {
        const std::lock_guard turn(writers);
        SnapshotPtr expected = Current();
        while (true) {
            const List next = change(List(expected));
            // An ignored change gives back the very same snapshot: nothing to install. No other writer runs
            // meanwhile, so the exchange fails only spuriously or after an unsynchronised store elsewhere.
            if (next.Snapshot() == expected || snapshot.compare_exchange_weak(expected, next.Snapshot())) {
                return;
            }
        }
    }

    mutable std::atomic<SnapshotPtr> snapshot;
    std::mutex writers;
};

} // namespace Kelvane
