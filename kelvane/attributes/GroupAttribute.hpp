// Marks a field shown as a fold-out group in the editor, optionally with a prefix before its title.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

#include <string>
#include <utility>

namespace Kelvane {

class GroupAttribute : public FieldMarker {
public:
    /// No prefix, shown whether expanded or not.
    GroupAttribute() = default;
    GroupAttribute(std::string appendText, bool showPrefixOnlyWhenNotExpanded)
        : prefixText(std::move(appendText)), onlyShowPrefixIfNotExpanded(showPrefixOnlyWhenNotExpanded)
    {
    }

    const std::string& PrefixText() const { return prefixText; }
    bool OnlyShowPrefixIfNotExpanded() const { return onlyShowPrefixIfNotExpanded; }

private:
    std::string prefixText;
    bool onlyShowPrefixIfNotExpanded = false;
};

} // namespace Kelvane
