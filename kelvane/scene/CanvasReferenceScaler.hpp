/// @file
/// CanvasReferenceScaler: configures the canvas scaler beside it once, on creation, for the device's screen:
/// it copies the scale mode and the width-or-height blend into the scaler and widens the reference
/// resolution in proportion to the screen's aspect ratio (base 0.4618, a tall phone), so a layout drawn for
/// a tall screen keeps its proportions on wider ones. A later change of screen size is not followed.
#pragma once

#include "kelvane/attributes/CustomHeaderAttribute.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/ui/CanvasScaler.hpp"

namespace Kelvane {

/// Fits the canvas scaler beside it to the screen once, on creation.
class CanvasReferenceScaler : public Engine::Behaviour {
public:
    /// Screen width over height of the layout's base screen.
    static constexpr float BaseAspect = 0.4618f;

    /// Lists the serialised fields for scene loading and copying.
    template <class V> void Reflect(V& v)
    {
        v("mainReferenceResolution", mainReferenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("uiScaleMode", uiScaleMode);
        v.Transient("canvasScaler", canvasScaler);
    }

    /// Editor heading over the reference setup.
    template <class V> static void Markers(V&& mark)
    {
        mark("mainReferenceResolution", CustomHeaderAttribute("Canvas Reference Setup", true));
    }

protected:
    void Awake() override;

private:
    void AdjustReferenceResolution();

    Engine::Ref<Engine::CanvasScaler> canvasScaler;
    Engine::Vector2 mainReferenceResolution{1536, 2048};
    float matchWidthOrHeight = 0;
    Engine::CanvasScaler::ScaleMode uiScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
};

} // namespace Kelvane
