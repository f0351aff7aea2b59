#include "platform/core/Object.hpp"

#include <typeinfo>
#include <vector>

namespace Engine {
namespace {

struct Slot {
    std::uint32_t generation = 1;
    bool live = false;
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    int nextId = 1;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

Object::Object()
{
    auto& registry = TheRegistry();
    instanceId_ = registry.nextId++;
    if (registry.freeSlots.empty()) {
        slot_ = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.emplace_back();
        // Room to free every slot, made as objects are created: destroying one in play never allocates.
        if (registry.freeSlots.capacity() < registry.slots.capacity()) {
            registry.freeSlots.reserve(registry.slots.capacity());
        }
    } else {
        slot_ = registry.freeSlots.back();
        registry.freeSlots.pop_back();
    }
    registry.slots[slot_].live = true;
}

Object::~Object()
{
    auto& registry = TheRegistry();
    auto& slot = registry.slots[slot_];
    slot.live = false;
    ++slot.generation;
    registry.freeSlots.push_back(slot_);
}

std::string Object::TypeName() const
{
    return DemangledName(typeid(*this).name());
}

bool ObjectSlots::IsLive(std::uint32_t slot, std::uint32_t generation)
{
    const auto& slots = TheRegistry().slots;
    return slot < slots.size() && slots[slot].live && slots[slot].generation == generation;
}

std::size_t ObjectSlots::LiveCount()
{
    const auto& registry = TheRegistry();
    return registry.slots.size() - registry.freeSlots.size();
}

std::uint32_t ObjectSlots::Generation(std::uint32_t slot)
{
    return TheRegistry().slots[slot].generation;
}

} // namespace Engine
