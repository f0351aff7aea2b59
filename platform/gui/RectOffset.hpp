/// @struct Engine::GUI::RectOffset
/// RectOffset: four whole-pixel distances from the edges of a rectangle (left, right, top, bottom), the
/// unit of an immediate-mode GUI style's border, padding, margin and overflow. Plain value type.
#pragma once

#include "platform/ui/Rect.hpp"

namespace Engine::GUI {

struct RectOffset {
    /// Pixels on the left.
    int left = 0;
    /// Pixels on the right.
    int right = 0;
    /// Pixels at the top.
    int top = 0;
    /// Pixels at the bottom.
    int bottom = 0;

    /// The fields a settings file sets.
    template <class V> void Reflect(V& v)
    {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }

    /// Left plus right.
    constexpr int Horizontal() const { return left + right; }
    /// Top plus bottom.
    constexpr int Vertical() const { return top + bottom; }
    /// A GUI rectangle (origin top left, +Y down) moved inward by these distances.
    constexpr Rect Remove(Rect r) const
    {
        return {r.x + static_cast<float>(left), r.y + static_cast<float>(top),
                r.width - static_cast<float>(Horizontal()), r.height - static_cast<float>(Vertical())};
    }
    /// A GUI rectangle moved outward by these distances.
    constexpr Rect Add(Rect r) const
    {
        return {r.x - static_cast<float>(left), r.y - static_cast<float>(top),
                r.width + static_cast<float>(Horizontal()), r.height + static_cast<float>(Vertical())};
    }

    /// Equal when every side is.
    bool operator==(const RectOffset&) const = default;
};

} // namespace Engine::GUI
