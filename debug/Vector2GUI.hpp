/// @class Kelvane::Vector2GUI
/// Vector2GUI: a value-watcher row for a 2D vector, shown as "X:0.5 Y:3": each axis in the general format
/// with up to seven significant digits, always with a point as decimal separator.
#pragma once

#include "debug/GenericGUI.hpp"
#include "platform/math/Vector2.hpp"

namespace Kelvane {

class Vector2GUI : public GenericGUI<Engine::Vector2> {
public:
    /// Builds the row from a label, the value's getter, the shared layout and the text style.
    using GenericGUI::GenericGUI;

protected:
    std::string_view GetValue() override;
};

} // namespace Kelvane
