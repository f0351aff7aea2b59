// Marks a field with a heading shown above it in the editor; a title heading stands out as a section name.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

#include <string>
#include <utility>

namespace Kelvane {

class CustomHeaderAttribute : public FieldMarker {
public:
    CustomHeaderAttribute(std::string name, bool isTitle) : name(std::move(name)), isTitle(isTitle) {}
    /// A heading that is not a title.
    explicit CustomHeaderAttribute(std::string name) : CustomHeaderAttribute(std::move(name), false) {}

    const std::string& Name() const { return name; }
    bool IsTitle() const { return isTitle; }

private:
    std::string name;
    bool isTitle;
};

} // namespace Kelvane
