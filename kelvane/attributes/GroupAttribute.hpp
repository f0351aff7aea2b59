/// @file
/// Marks a field shown as a fold-out group in the editor, optionally with a prefix before its title.
#pragma once

#include "kelvane/attributes/FieldMarker.hpp"

#include <string>
#include <utility>

namespace Kelvane {

/// Shows a field as a fold-out group, optionally with a prefix before its title.
class GroupAttribute : public FieldMarker {
public:
    /// No prefix, shown whether expanded or not.
    GroupAttribute() = default;
    /// PrefixText = appendText; the prefix shows only while folded when showPrefixOnlyWhenNotExpanded.
    GroupAttribute(std::string appendText, bool showPrefixOnlyWhenNotExpanded)
        : prefixText(std::move(appendText)), onlyShowPrefixIfNotExpanded(showPrefixOnlyWhenNotExpanded)
    {
    }

    /// Text shown before the group title; empty for none.
    const std::string& PrefixText() const { return prefixText; }
    /// Whether the prefix shows only while the group is folded.
    bool OnlyShowPrefixIfNotExpanded() const { return onlyShowPrefixIfNotExpanded; }

private:
    std::string prefixText;
    bool onlyShowPrefixIfNotExpanded = false;
};

} // namespace Kelvane
