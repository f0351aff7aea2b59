/// @class Engine::CanvasScaler
/// CanvasScaler: decides how many screen pixels one canvas unit covers on the canvas object it sits on.
/// Constant pixel size uses `scaleFactor`; scale with screen size fits `referenceResolution` to the
/// screen (matching its width, its height, or a blend in between on a log scale, or expanding or
/// shrinking to fit both); constant physical size assumes the host's screen density is
/// `fallbackScreenDPI`, since the hosts report none. A result that is not positive and finite reads as 1.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/math/Vector2.hpp"

#include <array>
#include <string_view>

namespace Engine {

class CanvasScaler : public Component {
public:
    /// How the canvas's scale follows the screen.
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    /// With ScaleWithScreenSize: how width and height are weighed.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    /// How the canvas's scale follows the screen.
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// The scale with ConstantPixelSize.
    float scaleFactor = 1;
    /// The resolution the layout was made for, with ScaleWithScreenSize.
    Vector2 referenceResolution{800, 600};
    /// How width and height are weighed, with ScaleWithScreenSize.
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0;
    /// Screen DPI assumed when the screen reports none.
    float fallbackScreenDPI = 96;
    /// DPI of sprites at scale 1.
    float defaultSpriteDPI = 96;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("uiScaleMode", uiScaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("fallbackScreenDPI", fallbackScreenDPI);
        v("defaultSpriteDPI", defaultSpriteDPI);
    }

    /// Pixels per canvas unit on a screen of that size.
    float ScaleFactorFor(Vector2 screenSize) const;
    /// Pixels per canvas unit on the current screen.
    float CanvasScaleFactor() const;
};

/// The names a scene file gives the values.
constexpr std::array<std::string_view, 3> EnumNames(CanvasScaler::ScaleMode)
{
    return {"ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize"};
}
/// The names a scene file gives the values.
constexpr std::array<std::string_view, 3> EnumNames(CanvasScaler::ScreenMatchMode)
{
    return {"MatchWidthOrHeight", "Expand", "Shrink"};
}

} // namespace Engine
