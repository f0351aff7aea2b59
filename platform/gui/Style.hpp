/// @struct Engine::GUI::Style
/// Style: how the immediate-mode GUI draws one element. Copy the skin's style, change what you need and
/// pass the copy (copying never allocates). Sizes are screen pixels. The element's rectangle holds its
/// content inside `padding`; `margin` keeps layout neighbours away; `overflow` grows the drawn background
/// (and the area text may use) beyond the rectangle; `border` is a frame of those widths drawn over the
/// background in `borderColor`. A clear colour draws nothing.
#pragma once

#include "platform/gui/RectOffset.hpp"
#include "platform/math/Color.hpp"
#include "platform/ui/Text.hpp"

namespace Engine::GUI {

struct Style {
    /// Pixels per text line; 0 or less uses DefaultFontSize.
    int fontSize = 0;
    /// Border drawn inside the rectangle, in pixels.
    RectOffset border;
    /// Space between the border and the content.
    RectOffset padding;
    /// Space kept free around the control by the layout.
    RectOffset margin;
    /// Drawing beyond the rectangle, in pixels.
    RectOffset overflow;
    /// Colour of the text.
    Color textColor = Color::White();
    /// Fill behind the content.
    Color background = Color::Clear();
    /// Colour of the border.
    Color borderColor = Color::Clear();
    /// Where the text sits in the content.
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Breaks text at spaces to fit the content's width.
    bool wordWrap = true;

    /// Text size when fontSize is not set.
    static constexpr int DefaultFontSize = 16;
    /// The text size used, in pixels.
    constexpr float FontPixels() const
    {
        return static_cast<float>(fontSize > 0 ? fontSize : DefaultFontSize);
    }
};

} // namespace Engine::GUI
