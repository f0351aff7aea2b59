/// @enum Kelvane::Gender
/// Gender: the two genders of a Person, each with its own name list in PersonFactory.
#pragma once

#include <string>

namespace Kelvane {

enum class Gender : int { Male = 0, Female = 1 };

/// "Male" or "Female"; any other value as its number.
std::string ToString(Gender gender);

} // namespace Kelvane
