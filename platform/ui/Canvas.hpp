// Canvas: the root of a user-interface layout drawn over the screen. A root canvas (one without a canvas
// above it) covers the whole screen; its canvas scaler, if any, sets how many pixels a canvas unit is.
// While it is enabled on an active object the event system raycasts into it; canvases with a higher
// `sortingOrder` lie on top, and within one canvas later objects (depth first) lie on top of earlier
// ones. A canvas inside another is part of its parent's layout and order.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/ui/Rect.hpp"

namespace Engine {

class Canvas final : public Behaviour {
public:
    int sortingOrder = 0;

    template <class V> void Reflect(V& v) { v("sortingOrder", sortingOrder); }

    /// Pixels per canvas unit: from the root canvas's scaler, 1 without one.
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    /// The root canvas of this one (itself when it is a root).
    const Canvas& RootCanvas() const;
    /// The whole screen, in pixels.
    static Rect ScreenPixelRect();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
