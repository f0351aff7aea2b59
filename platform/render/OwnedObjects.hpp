/// @class Engine::OwnedObjects
/// OwnedObjects: ownership of engine objects that belong to no scene (materials, clips, controllers). The
/// engine's Destroy frees such an object by itself, so the owner keeps a handle beside each pointer and, at
/// its own end, frees only those still live: an object destroyed earlier is never freed twice.
#pragma once

#include "platform/core/Object.hpp"
#include "platform/core/Ref.hpp"

#include <memory>
#include <vector>

namespace Engine {

class OwnedObjects {
public:
    OwnedObjects() = default;
    OwnedObjects(const OwnedObjects&) = delete;
    OwnedObjects& operator=(const OwnedObjects&) = delete;
    ~OwnedObjects();

    /// Takes the object over; returns it.
    template <class T> T& Keep(std::unique_ptr<T> object)
    {
        T& kept = *object;
        Add(object.release());
        return kept;
    }
    /// Whether the object is one of those kept.
    bool Holds(const Object* object) const;
    /// Owned objects that are still live.
    int LiveCount() const;

private:
    struct Entry {
        Object* object;
        Ref<Object> handle;
    };
    void Add(Object* object);
    std::vector<Entry> entries_;
};

} // namespace Engine
