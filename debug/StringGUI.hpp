/// @class Kelvane::StringGUI
/// StringGUI: a value-watcher row for a std::string value, shown as the text itself.
#pragma once

#include "debug/GenericGUI.hpp"

#include <string>

namespace Kelvane {

class StringGUI : public GenericGUI<std::string> {
public:
    /// Builds the row from a label, the value's getter, the shared layout and the text style.
    using GenericGUI::GenericGUI;
};

} // namespace Kelvane
