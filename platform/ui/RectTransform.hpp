/// @class Engine::RectTransform
/// RectTransform: the rectangle of a user-interface object, placed within its parent's rectangle. The
/// anchors are fractions of the parent's rectangle (min and max corners); the rectangle spans the anchors
/// plus `sizeDelta`, and its `pivot` (a fraction of its own size) sits `anchoredPosition` away from the
/// anchors' reference point. `sizeDelta` and `anchoredPosition` are in canvas units. A root canvas's
/// rectangle is the whole screen whatever its fields say; an object without a parent rectangle is placed
/// within the screen. Rotation and scale of the object's transform do not apply.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/ui/Rect.hpp"

namespace Engine {

class RectTransform final : public Component {
public:
    /// Lower-left anchor, as a fraction of the parent.
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, as a fraction of the parent.
    Vector2 anchorMax{0.5f, 0.5f};
    /// Pivot position relative to the anchors.
    Vector2 anchoredPosition;
    /// Size beyond the anchors' span.
    Vector2 sizeDelta{100, 100};
    /// The point the rectangle turns and sizes around, as a fraction of it.
    Vector2 pivot{0.5f, 0.5f};

    /// The fields the scene file sets.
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
