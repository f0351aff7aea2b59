#include "platform/core/Object.hpp"

#include <typeinfo>
#include <vector>

namespace Engine {
namespace {

struct Registry {
    std::vector<std::uint32_t> freeSlots;
    int nextId = 1;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

// A plain static, not one inside a function, so the inline liveness check reads it without a guard. No
// object is made while statics are initialised, so it exists before the first.
std::vector<ObjectSlots::Slot> ObjectSlots::slots_;

Object::Object()
{
    auto& registry = TheRegistry();
    instanceId_ = registry.nextId++;
    auto& slots = ObjectSlots::slots_;
    if (registry.freeSlots.empty()) {
        slot_ = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
        // Room to free every slot, made as objects are created: destroying one in play never allocates.
        if (registry.freeSlots.capacity() < slots.capacity()) {
            registry.freeSlots.reserve(slots.capacity());
        }
    } else {
        slot_ = registry.freeSlots.back();
        registry.freeSlots.pop_back();
    }
    slots[slot_].live = true;
}

Object::~Object()
{
    auto& slot = ObjectSlots::slots_[slot_];
    slot.live = false;
    ++slot.generation;
    TheRegistry().freeSlots.push_back(slot_);
}

std::string Object::TypeName() const
{
    return DemangledName(typeid(*this).name());
}

std::size_t ObjectSlots::LiveCount()
{
    return slots_.size() - TheRegistry().freeSlots.size();
}

std::uint32_t ObjectSlots::Generation(std::uint32_t slot)
{
    return slots_[slot].generation;
}

} // namespace Engine
