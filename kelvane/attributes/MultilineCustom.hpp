// Marks a text field edited in a box of several lines.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

namespace Kelvane {

struct MultilineCustom : FieldMarker {
    /// Height of the text box, in lines.
    const int Lines;

    explicit MultilineCustom(int lines) : Lines(lines) {}
};

} // namespace Kelvane
