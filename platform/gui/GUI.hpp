/// @namespace Engine::GUI
/// GUI: the immediate-mode calls of the engine, made from a behaviour's OnGUI step. Each call draws (and,
/// for controls, answers) at once; nothing is kept between passes but the skin. Rectangles are screen
/// pixels with the origin at the top-left corner, +Y down. GUI::Layout places elements automatically.
#pragma once

#include "platform/gui/DrawList.hpp"
#include "platform/gui/Skin.hpp"
#include "platform/gui/Texture.hpp"
#include "platform/ui/Rect.hpp"

namespace Engine::GUI {

/// A button over rect in the skin's button style showing `content`; true in the pass of the release that
/// ends a press which began inside rect, when the release is inside it too. Positioned absolutely: it
/// takes no room in the automatic layout.
bool Button(Rect rect, const Texture& content);

/// The skin the calls draw with; a copy of one of its styles is the usual start of a custom style.
Skin& CurrentSkin();

/// The commands of the current runtime's latest pass, or nullptr when nothing has used the GUI.
const DrawList* LastPass();

} // namespace Engine::GUI
