/*
 * Forwards transform and tag queries to the owning object through gameObject_, which must be set
 * first.
 */
#include "platform/core/Component.hpp"

namespace Engine {

Transform& Component::transform() const
{
    return gameObject_->transform();
}
const std::string& Component::Tag() const
{
    return gameObject_->Tag();
}
bool Component::CompareTag(std::string_view tag) const
{
    return gameObject_->CompareTag(tag);
}

} // namespace Engine
