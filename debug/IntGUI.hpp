/// @class Kelvane::IntGUI
/// IntGUI: a value-watcher row for a int value, shown as the decimal number.
#pragma once

#include "debug/GenericGUI.hpp"

namespace Kelvane {

class IntGUI : public GenericGUI<int> {
public:
    /// Builds the row from a label, the value's getter, the shared layout and the text style.
    using GenericGUI::GenericGUI;
};

} // namespace Kelvane
