/// @class Engine::Object
/// Engine objects: everything the scene owns (scene objects, components) has an instance id and a slot in
/// one registry, so weak handles (Ref<T>) can tell a live object from a destroyed one without owning it.
/// Objects are created and freed on the main thread only.
#pragma once

#include "platform/core/TypeName.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Unique for the life of the program; never reused.
    int GetInstanceID() const { return instanceId_; }
    /// The object's name.
    const std::string& Name() const { return name_; }
    /// Renames the object.
    void SetName(std::string name) { name_ = std::move(name); }
    /// Readable class name ("Transform", "Player"), for log lines and the component registry.
    virtual std::string TypeName() const;
    /// True once Destroy was asked for; the object stays live until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    Object();

private:
    friend struct ObjectSlots;
    friend class Runtime;
    friend class Scene;
    template <class T> friend class Ref;
    int instanceId_;
    std::uint32_t slot_;
    bool destroyPending_ = false;
    std::string name_;
};

/// The registry behind Ref<T>: a slot per live object, with a generation that moves on when it dies.
struct ObjectSlots {
    /// Inline: every test of a Ref comes here, many times a frame.
    static bool IsLive(std::uint32_t slot, std::uint32_t generation)
    {
        return slot < slots_.size() && slots_[slot].live && slots_[slot].generation == generation;
    }
    /// The generation of a slot: it moves on when the slot's object is freed, which makes old references
    /// dead.
    static std::uint32_t Generation(std::uint32_t slot);
    /// The slot of an object.
    static std::uint32_t SlotOf(const Object& object) { return object.slot_; }
    /// Engine objects alive now, in every scene and outside any: a leak shows as a count that grows.
    static std::size_t LiveCount();

private:
    friend class Object;
    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
    };
    static std::vector<Slot> slots_;
};

} // namespace Engine
