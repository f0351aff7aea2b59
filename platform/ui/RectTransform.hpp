// RectTransform: the rectangle of a user-interface object, placed within its parent's rectangle. The
// anchors are fractions of the parent's rectangle (min and max corners); the rectangle spans the anchors
// plus `sizeDelta`, and its `pivot` (a fraction of its own size) sits `anchoredPosition` away from the
// anchors' reference point. `sizeDelta` and `anchoredPosition` are in canvas units. A root canvas's
// rectangle is the whole screen whatever its fields say; an object without a parent rectangle is placed
// within the screen. Rotation and scale of the object's transform do not apply.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/ui/Rect.hpp"

namespace Engine {

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    template <class V> void Reflect(V& v)
    {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
        v("pivot", pivot);
    }

    /// The rectangle on the screen, in pixels.
    Rect ScreenRect() const;
    /// The rectangle's size in canvas units.
    Vector2 Size() const;
    /// Fills the parent's rectangle exactly (anchors at its corners, no size or offset of its own).
    void StretchToParent();
};

} // namespace Engine
