/*
 * Turns a screen size and the scaler's mode into one factor; CanvasScaleFactor runs the current
 * screen through the same calculation.
 */
#include "platform/ui/CanvasScaler.hpp"

#include "platform/loop/Screen.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>

SPLITRAIL_COMPONENT(Engine::CanvasScaler)

namespace Engine {

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const
{
    float factor = 1;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        factor = scaleFactor;
        break;
    case ScaleMode::ScaleWithScreenSize: {
        const float byWidth = screenSize.x / referenceResolution.x;
        const float byHeight = screenSize.y / referenceResolution.y;
        switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending on a log scale treats a screen twice as wide and one half as tall alike.
            const float blend = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // For a 1600x300 screen and an 800x600 reference the ratios are 2 and 0.5; a blend of
            // 0.5 averages their logs, 1 and -1, to 0, so the factor is 1.
            factor = std::exp2(std::log2(byWidth) * (1 - blend) + std::log2(byHeight) * blend);
            break;
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the whole reference area on screen; the larger one, under
            // Shrink, can push part of it off.
            factor = std::min(byWidth, byHeight);
            break;
        case ScreenMatchMode::Shrink:
            factor = std::max(byWidth, byHeight);
            break;
        }
        break;
    }
    case ScaleMode::ConstantPhysicalSize:
        factor = fallbackScreenDPI / defaultSpriteDPI;
        break;
    }
    // A zero screen or reference side can make the factor 0, infinite or NaN; each reads as 1.
    return std::isfinite(factor) && factor > 0 ? factor : 1.0f;
}

float CanvasScaler::CanvasScaleFactor() const
{
    return ScaleFactorFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
}

} // namespace Engine
