/// @class Kelvane::BoolGUI
/// BoolGUI: a value-watcher row for a bool value, shown as "True" or "False".
#pragma once

#include "debug/GenericGUI.hpp"

namespace Kelvane {

class BoolGUI : public GenericGUI<bool> {
public:
    /// Builds the row from a label, the value's getter, the shared layout and the text style.
    using GenericGUI::GenericGUI;
};

} // namespace Kelvane
