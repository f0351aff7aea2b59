// Style: how the immediate-mode GUI draws one element. Copy the skin's style, change what you need and
// pass the copy (copying never allocates). Sizes are screen pixels. The element's rectangle holds its
// content inside `padding`; `margin` keeps layout neighbours away; `overflow` grows the drawn background
// (and the area text may use) beyond the rectangle; `border` is a frame of those widths drawn over the
// background in `borderColor`. A clear colour draws nothing.
#pragma once

#include "platform/gui/RectOffset.hpp"
#include "platform/math/Color.hpp"
#include "platform/ui/Text.hpp"

namespace Engine::GUI {

struct Style {
    /// Pixels per text line; 0 or less uses DefaultFontSize.
    int fontSize = 0;
    RectOffset border;
    RectOffset padding;
    RectOffset margin;
    RectOffset overflow;
    Color textColor = Color::White();
    Color background = Color::Clear();
    Color borderColor = Color::Clear();
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Breaks text at spaces to fit the content's width.
    bool wordWrap = true;

    static constexpr int DefaultFontSize = 16;
    constexpr float FontPixels() const
    {
        return static_cast<float>(fontSize > 0 ? fontSize : DefaultFontSize);
    }
};

} // namespace Engine::GUI
