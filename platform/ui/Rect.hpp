// A 2D rectangle by its minimum corner and size, in screen pixels or canvas units (+X right, +Y up).
// Plain value type; Contains includes the edges, so a touch on the screen's last pixel row still hits a
// full-screen rectangle.
#pragma once

#include "platform/math/Vector2.hpp"

namespace Engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vector2 point) const
    {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

} // namespace Engine
