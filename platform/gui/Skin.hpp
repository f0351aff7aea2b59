/// @struct Engine::GUI::Skin
/// Skin: the styles the immediate-mode GUI draws with unless a call passes its own. The current skin
/// belongs to the runtime's GUI context (GUI::CurrentSkin()); a change shows from the next call on.
#pragma once

#include "platform/gui/Style.hpp"

namespace Engine::GUI {

struct Skin {
    /// Text on a dark translucent plate, framed thinly, centred vertically.
    Style label;
    /// A raised plate with a light frame; its content sits inside the padding.
    Style button;

    /// The engine's built-in look.
    static Skin Default();
};

} // namespace Engine::GUI
