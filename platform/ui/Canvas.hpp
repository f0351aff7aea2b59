/// @class Engine::Canvas
/// Canvas: the root of a user-interface layout drawn over the screen. A root canvas (one without a canvas
/// above it) covers the whole screen; its canvas scaler, if any, sets how many pixels a canvas unit is.
/// While it is enabled on an active object the event system raycasts into it; canvases with a higher
/// `sortingOrder` lie on top, and within one canvas later objects (depth first) lie on top of earlier
/// ones. A canvas inside another is part of its parent's layout and order.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/ui/Rect.hpp"

namespace Engine {

class Canvas final : public Behaviour {
public:
    /// Draw and hit order among root canvases: higher is on top.
    int sortingOrder = 0;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v) { v("sortingOrder", sortingOrder); }

    /// Pixels per canvas unit: from the root canvas's scaler, 1 without one.
    float ScaleFactor() const;
    /// Whether no canvas is above this one.
    bool IsRootCanvas() const;
    /// The root canvas of this one (itself when it is a root).
    const Canvas& RootCanvas() const;
    /// The whole screen, in pixels.
    static Rect ScreenPixelRect();

protected:
    /// Joins the event system's canvases.
    void OnEnable() override;
    /// Leaves the event system's canvases.
    void OnDisable() override;
};

} // namespace Engine
