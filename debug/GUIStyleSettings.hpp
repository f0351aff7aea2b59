// GUIStyleSettings: the text style of the value watcher's cells, kept in its settings asset. The overlay
// owns one; every row reads it on every pass, so a change shows in the next pass. Sizes in pixels.
#pragma once

#include "platform/gui/RectOffset.hpp"

namespace Kelvane {

struct GUIStyleSettings {
    int fontSize = 24;
    Engine::GUI::RectOffset border;
    Engine::GUI::RectOffset padding;
    Engine::GUI::RectOffset margin;
    Engine::GUI::RectOffset overflow;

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
