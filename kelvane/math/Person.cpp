/*
 * Formats a person as text; the namespace-qualified call is needed because the member ToString
 * hides the free function.
 */
#include "kelvane/math/Person.hpp"

namespace Kelvane {

std::string Person::ToString() const
{
    return "Name: " + name_ + ", Gender: " + Kelvane::ToString(gender_);
}

} // namespace Kelvane
