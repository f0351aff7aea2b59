// The template bodies of the core types that need another of them whole: the component lookups of
// Component, which forward to its object, and ComponentCast, which looks into a component. Component.hpp
// and GameObject.hpp end by including this file and it starts by including them and Transform.hpp, so
// whichever of the three a file includes first, it gets all three. What is defined here may need only
// Component and GameObject: those two are complete whenever this file is read (Transform, or a Behaviour
// that included Component.hpp, may still be half-read when it was the header included first). The
// per-header checks under tests/ compile each core header alone.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

namespace detail {

/// What ComponentCast<T> last answered for a few dynamic types, keyed by their type_info's address: an
/// entry is that address with its low bit set when the type is (or derives from) T. The full test
/// compares type names whenever the addresses differ, that is on every mismatch of a scene walk; the
/// answer for one type_info object never changes, so a remembered one is as good as asking again.
/// Relaxed atomics: each entry is one word, and any word read is an answer once given.
template <class T> struct CastMemo {
    static constexpr std::size_t size = 64;
    static inline std::array<std::atomic<std::uintptr_t>, size> entries{};

    static std::atomic<std::uintptr_t>& Entry(std::uintptr_t key)
    {
        return entries[(key * 0x9E3779B97F4A7C15ull) >> 58];
    }
};

} // namespace detail

/// A final class has no kin to look for, so its exact type is all there is to compare: a fraction of the
/// class-tree walk of dynamic_cast, which scene walks do per component. Either test's answer per dynamic
/// type is remembered (detail::CastMemo), so a mismatch costs a table look-up, not a name compare. T may
/// also be an interface a component implements (a cross-cast, as dynamic_cast does).
template <class T> T* ComponentCast(Component* component)
{
    if constexpr (!std::is_final_v<T>) {
        if (component == nullptr) {
            return nullptr;
        }
    }
    const std::type_info& type = typeid(*component);
    if constexpr (std::is_base_of_v<Component, T>) {
        if (&type == &typeid(T)) {
            return static_cast<T*>(component);
        }
    }
    const auto key = reinterpret_cast<std::uintptr_t>(&type);
    static_assert(alignof(std::type_info) > 1, "the low bit of an entry holds the answer");
    auto& entry = detail::CastMemo<std::remove_cv_t<T>>::Entry(key);
    std::uintptr_t seen = entry.load(std::memory_order_relaxed);
    if ((seen & ~std::uintptr_t{1}) != key) {
        bool is = false;
        if constexpr (std::is_final_v<T>) {
            is = type == typeid(T);
        } else {
            is = dynamic_cast<T*>(component) != nullptr;
        }
        seen = key | (is ? 1u : 0u);
        entry.store(seen, std::memory_order_relaxed);
    }
    if ((seen & 1u) == 0) {
        return nullptr;
    }
    if constexpr (std::is_final_v<T>) {
        return static_cast<T*>(component);
    } else {
        return dynamic_cast<T*>(component);
    }
}

template <class T> T* Component::GetComponent() const
{
    return gameObject_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

} // namespace Engine
