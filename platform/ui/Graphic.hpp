/// @class Engine::Graphic
/// Graphic: the base of user-interface components that are drawn (images and the like). A graphic with
/// `raycastTarget` set catches the pointer over its object's rectangle while it is enabled on an active
/// object under an enabled canvas; the event system sends the notifications to the first handler from
/// there up. `color` is the tint it is drawn with (alpha included); a clear graphic still catches.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/math/Color.hpp"

namespace Engine {

class RectTransform;

class Graphic : public Behaviour {
public:
    /// Tint.
    Color color = Color::White();
    /// Whether pointer raycasts hit it.
    bool raycastTarget = true;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }

    /// The object's rectangle, or nullptr when it has none (then it never catches the pointer).
    RectTransform* rectTransform() const;

protected:
    Graphic() = default;
};

} // namespace Engine
