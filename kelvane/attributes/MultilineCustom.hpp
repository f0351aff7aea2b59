/// @file
/// Marks a text field edited in a box of several lines.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

namespace Kelvane {

/// Edits a text field in a box of Lines lines.
struct MultilineCustom : FieldMarker {
    /// Height of the text box, in lines.
    const int Lines;

    /// Lines = lines.
    explicit MultilineCustom(int lines) : Lines(lines) {}
};

} // namespace Kelvane
