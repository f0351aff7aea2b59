/// @class Kelvane::Vector3GUI
/// Vector3GUI: a value-watcher row for a 3D vector, shown as "X:1.5 Y:-2 Z:0.25": each axis in the general
/// format with up to seven significant digits, always with a point as decimal separator.
#pragma once

#include "debug/GenericGUI.hpp"
#include "platform/math/Vector3.hpp"

namespace Kelvane {

class Vector3GUI : public GenericGUI<Engine::Vector3> {
public:
    /// Builds the row from a label, the value's getter, the shared layout and the text style.
    using GenericGUI::GenericGUI;

protected:
    std::string_view GetValue() override;
};

} // namespace Kelvane
