/// @struct Kelvane::ReadOnlyAttribute
/// Marks a field the editor shows without letting anyone change it.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

namespace Kelvane {

struct ReadOnlyAttribute : FieldMarker {};

} // namespace Kelvane
