// LayoutOption: a request to the automatic layout about one element, such as a fixed width or height in
// screen pixels (GUI::Layout::Width, GUI::Layout::Height). Plain value type; an element takes a list.
#pragma once

namespace Engine::GUI {

struct LayoutOption {
    enum class Kind { FixedWidth, FixedHeight };
    Kind kind = Kind::FixedWidth;
    float value = 0;

    bool operator==(const LayoutOption&) const = default;
};

} // namespace Engine::GUI
