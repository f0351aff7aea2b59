/// @file
/// Marks a field with a heading shown above it in the editor; a title heading stands out as a section name.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

#include <string>
#include <utility>

namespace Kelvane {

/// A heading above a field; a title heading names a section.
class CustomHeaderAttribute : public FieldMarker {
public:
    /// A heading with the title flag as given.
    CustomHeaderAttribute(std::string name, bool isTitle) : name(std::move(name)), isTitle(isTitle) {}
    /// A heading that is not a title.
    explicit CustomHeaderAttribute(std::string name) : CustomHeaderAttribute(std::move(name), false) {}

    /// The heading text.
    const std::string& Name() const { return name; }
    /// Whether the heading names a section rather than a single field.
    bool IsTitle() const { return isTitle; }

private:
    std::string name;
    bool isTitle;
};

} // namespace Kelvane
