/*
 * Keeps raw pointers paired with handles, and counts an object as owned only while its handle
 * still reports it live.
 */
#include "platform/render/OwnedObjects.hpp"

#include <algorithm>

namespace Engine {

OwnedObjects::~OwnedObjects()
{
    for (const Entry& entry : entries_) {
        if (entry.handle) {
            delete entry.object;
        }
    }
}

void OwnedObjects::Add(Object* object)
{
    // Forget destroyed objects before the list would grow, so a long session stays bounded.
    if (entries_.size() == entries_.capacity()) {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.handle; });
    }
    entries_.push_back({object, Ref<Object>(object)});
}

bool OwnedObjects::Holds(const Object* object) const
{
    // The address alone is not enough: a new object may be allocated where a destroyed one stood,
    // and the dead entry must not claim it.
    return object && std::any_of(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.object == object && entry.handle; });
}

int OwnedObjects::LiveCount() const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
        return static_cast<bool>(entry.handle);
    }));
}

} // namespace Engine
