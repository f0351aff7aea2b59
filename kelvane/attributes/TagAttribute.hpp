/// @struct Kelvane::TagAttribute
/// Marks a text field whose editor control picks one of the project's tags.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

namespace Kelvane {

struct TagAttribute : FieldMarker {};

} // namespace Kelvane
