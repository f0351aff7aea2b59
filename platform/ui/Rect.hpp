/// @struct Engine::Rect
/// A 2D rectangle by its minimum corner and size, in screen pixels or canvas units (+X right, +Y up).
/// Plain value type; Contains includes the edges, so a touch on the screen's last pixel row still hits a
/// full-screen rectangle.
#pragma once

#include "platform/math/Vector2.hpp"

namespace Engine {

struct Rect {
    /// Left edge.
    float x = 0;
    /// Bottom edge.
    float y = 0;
    /// Width.
    float width = 0;
    /// Height.
    float height = 0;

    /// The smallest corner.
    constexpr Vector2 Min() const { return {x, y}; }
    /// The largest corner.
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    /// Width and height.
    constexpr Vector2 Size() const { return {width, height}; }
    /// The centre.
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Whether the point lies inside.
    constexpr bool Contains(Vector2 point) const
    {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    /// The rectangle between two corners.
    static constexpr Rect MinMax(Vector2 min, Vector2 max)
    {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
};

} // namespace Engine
