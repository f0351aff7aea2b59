/// @namespace Engine::GUI::Layout
/// GUI::Layout: immediate-mode elements placed automatically. A pass starts at the screen's top-left
/// corner and stacks elements downward; between BeginHorizontal and EndHorizontal they go left to right,
/// and the group then takes the room of its tallest element. An element is as large as its content plus
/// its style's padding unless options fix its width or height; its style's margin keeps neighbours away
/// (margins add, they do not overlap). Call from OnGUI, with every BeginHorizontal matched.
#pragma once

#include "platform/gui/LayoutOption.hpp"
#include "platform/gui/Style.hpp"

#include <initializer_list>
#include <span>
#include <string_view>

namespace Engine::GUI::Layout {

/// A label: the text in the style, wrapped to a fixed width when the style wraps.
void Label(std::string_view text, const Style& style, std::span<const LayoutOption> options = {});
/// A label placed by the layout.
inline void Label(std::string_view text, const Style& style, std::initializer_list<LayoutOption> options)
{
    Label(text, style, std::span<const LayoutOption>(options.begin(), options.size()));
}

/// Starts a row: the next laid-out controls go side by side.
void BeginHorizontal();
/// Ends the row.
void EndHorizontal();

/// A fixed width in pixels.
constexpr LayoutOption Width(float pixels)
{
    return {LayoutOption::Kind::FixedWidth, pixels};
}
/// A fixed height in pixels.
constexpr LayoutOption Height(float pixels)
{
    return {LayoutOption::Kind::FixedHeight, pixels};
}

} // namespace Engine::GUI::Layout
