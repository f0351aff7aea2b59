// IntGUI: a value-watcher row for a int value, shown as the decimal number.
#pragma once

#include "debug/GenericGUI.hpp"

namespace Kelvane {

class IntGUI : public GenericGUI<int> {
public:
    using GenericGUI::GenericGUI;
};

} // namespace Kelvane
