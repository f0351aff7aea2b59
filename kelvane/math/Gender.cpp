/*
 * Turns a gender into display text, falling back to digits for values without a name.
 */
#include "kelvane/math/Gender.hpp"

namespace Kelvane {

std::string ToString(Gender gender)
{
    switch (gender) {
    case Gender::Male:
        return "Male";
    case Gender::Female:
        return "Female";
    }
    return std::to_string(static_cast<int>(gender));
}

} // namespace Kelvane
