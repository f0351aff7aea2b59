/// @class Kelvane::FloatGUI
/// FloatGUI: a value-watcher row for a float value, shown as up to seven significant digits, the decimal
/// separator of the device's culture.
#pragma once

#include "debug/GenericGUI.hpp"

namespace Kelvane {

class FloatGUI : public GenericGUI<float> {
public:
    /// Builds the row from a label, the value's getter, the shared layout and the text style.
    using GenericGUI::GenericGUI;
};

} // namespace Kelvane
