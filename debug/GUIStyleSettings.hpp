/// @struct Kelvane::GUIStyleSettings
/// GUIStyleSettings: the text style of the value watcher's cells, kept in its settings asset. The overlay
/// owns one; every row reads it on every pass, so a change shows in the next pass. Sizes in pixels.
#pragma once

#include "platform/gui/RectOffset.hpp"

namespace Kelvane {

struct GUIStyleSettings {
    /// Text size in pixels.
    int fontSize = 24;
    ///@{
    /// The GUI style's border, padding, margin and overflow, in pixels.
    Engine::GUI::RectOffset border;
    Engine::GUI::RectOffset padding;
    Engine::GUI::RectOffset margin;
    Engine::GUI::RectOffset overflow;
    ///@}

    /// The fields the settings file sets.
    template <class V> void Reflect(V& v)
    {
        v("fontSize", fontSize);
        v("border", border);
        v("padding", padding);
        v("margin", margin);
        v("overflow", overflow);
    }
};

} // namespace Kelvane
