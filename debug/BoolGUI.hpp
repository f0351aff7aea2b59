// BoolGUI: a value-watcher row for a bool value, shown as "True" or "False".
#pragma once

#include "debug/GenericGUI.hpp"

namespace Kelvane {

class BoolGUI : public GenericGUI<bool> {
public:
    using GenericGUI::GenericGUI;
};

} // namespace Kelvane
