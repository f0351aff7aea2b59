/// @struct Engine::GUI::LayoutOption
/// LayoutOption: a request to the automatic layout about one element, such as a fixed width or height in
/// screen pixels (GUI::Layout::Width, GUI::Layout::Height). Plain value type; an element takes a list.
#pragma once

namespace Engine::GUI {

struct LayoutOption {
    /// Which size the option fixes.
    enum class Kind { FixedWidth, FixedHeight };
    /// Which size the option fixes.
    Kind kind = Kind::FixedWidth;
    /// The size in pixels.
    float value = 0;

    /// Equal when kind and value are.
    bool operator==(const LayoutOption&) const = default;
};

} // namespace Engine::GUI
