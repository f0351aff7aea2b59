/// @class Engine::CallbackList
/// An ordered list of delegates of one signature, for listeners and approvers. The members live in an
/// immutable snapshot shared by copies of the list; every change installs a new snapshot (copy on write),
/// so an invocation walks the list as it stood when it began, whatever its members add or remove meanwhile.
/// An empty list holds no snapshot (null) and never allocates; invoking allocates nothing.
/// One list object is not synchronised: for lock-free updates keep the snapshot in an atomic shared_ptr and
/// install With()/Without() results with compare-and-swap.
#pragma once

#include "platform/core/Delegate.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

template <class Sig> class CallbackList;

/// An ordered list of delegates called in turn; a list is a value, so adding during a call never disturbs it.
template <class R, class... Args> class CallbackList<R(Args...)> {
    static_assert((!std::is_rvalue_reference_v<Args> && ...),
                  "every member receives the same arguments: rvalue-reference parameters cannot be shared");

public:
    /// The type of one member.
    using DelegateType = Delegate<R(Args...)>;
    /// The shared, immutable list of members.
    using SnapshotPtr = std::shared_ptr<const std::vector<DelegateType>>;

    CallbackList() = default;
    /// Adopts a snapshot (null or empty means an empty list).
    explicit CallbackList(SnapshotPtr snapshot) : snapshot_(std::move(snapshot))
    {
        if (snapshot_ && snapshot_->empty()) {
            snapshot_.reset();
        }
    }

    /// Appends; a duplicate is kept and runs once per registration. An empty delegate is ignored.
    void Add(DelegateType member) { *this = With(std::move(member)); }
    /// Takes out the last equal occurrence; an absent member is ignored.
    void Remove(const DelegateType& member) { *this = Without(member); }
    /// Add.
    CallbackList& operator+=(DelegateType member)
    {
        Add(std::move(member));
        return *this;
    }
    /// Remove.
    CallbackList& operator-=(const DelegateType& member)
    {
        Remove(member);
        return *this;
    }
    /// Removes every member.
    void Clear() { snapshot_.reset(); }

    /// This list with the member appended (the same list for an empty delegate); this list is unchanged.
    [[nodiscard]] CallbackList With(DelegateType member) const
    {
        if (!member) {
            return *this;
        }
        std::vector<DelegateType> next;
        next.reserve(Count() + 1);
        const auto current = Members();
        next.assign(current.begin(), current.end());
        next.push_back(std::move(member));
        CallbackList result;
        result.Install(std::move(next));
        return result;
    }

    /// This list without the last member equal to the one given (the same list when absent).
    [[nodiscard]] CallbackList Without(const DelegateType& member) const
    {
        const auto current = Members();
        const auto found = std::find(current.rbegin(), current.rend(), member);
        if (found == current.rend()) {
            return *this;
        }
        const auto index = static_cast<std::size_t>(current.rend() - found - 1);
        std::vector<DelegateType> next;
        next.reserve(current.size() - 1);
        next.insert(next.end(), current.begin(), current.begin() + index);
        next.insert(next.end(), current.begin() + index + 1, current.end());
        CallbackList result;
        result.Install(std::move(next));
        return result;
    }

    /// Members, duplicates counted.
    std::size_t Count() const { return snapshot_ ? snapshot_->size() : 0; }
    /// True with no member.
    bool IsEmpty() const { return !snapshot_; }
    /// Whether an equal member is in the list.
    bool Contains(const DelegateType& member) const
    {
        const auto current = Members();
        return std::find(current.begin(), current.end(), member) != current.end();
    }

    /// The current snapshot; null when the list is empty.
    const SnapshotPtr& Snapshot() const { return snapshot_; }
    /// Trap: the span dies with its snapshot; hold a copy of the list while anything may change it.
    std::span<const DelegateType> Members() const
    {
        return snapshot_ ? std::span<const DelegateType>(*snapshot_) : std::span<const DelegateType>();
    }

    /// Calls each member in order (a throw stops and propagates); the last one's result, R{} when empty.
    R Invoke(Args... args) const
    {
        const SnapshotPtr held = snapshot_;
        if (!held) {
            return R();
        }
        const auto& members = *held;
        const std::size_t last = members.size() - 1;
        for (std::size_t i = 0; i < last; ++i) {
            members[i](args...);
        }
        return members[last](args...);
    }
    /// Calls every member in order.
    R operator()(Args... args) const { return Invoke(args...); }

private:
    void Install(std::vector<DelegateType> members)
    {
        if (members.empty()) {
            snapshot_.reset();
        } else {
            snapshot_ = std::make_shared<const std::vector<DelegateType>>(std::move(members));
        }
    }

    SnapshotPtr snapshot_;
};

} // namespace Engine
