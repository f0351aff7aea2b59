#include "debug/FPSCounter.hpp"

#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

SPLITRAIL_COMPONENT(FPSCounter)

namespace {

/// Rounded to `decimals` places with halves away from zero, as the label's number formats do.
double Rounded(double value, int decimals)
{
    const double scale = decimals == 0 ? 1.0 : std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return rounded == 0 ? 0.0 : rounded;
}

} // namespace

void FPSCounter::Update()
{
    deltaTime += (Engine::Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
    UpdateVisuals();
}

void FPSCounter::UpdateVisuals()
{
    const float fps = 1 / deltaTime;
    const Engine::Color color = fps < 25 ? RedColor : fps < 35 ? OrangeColor : GreenColor;
    fpsText->color = color;
    shown.clear();
    fmt::format_to(std::back_inserter(shown), "MS: {:.1f}\nFPS:  ", Rounded(deltaTime * 1000.0, 1));
    // No time has passed yet: there is no rate to show.
    if (std::isfinite(fps)) {
        fmt::format_to(std::back_inserter(shown), "{:.0f}", Rounded(fps, 0));
    } else {
        shown.append("--");
    }
    if (fpsText->text != shown) {
        fpsText->text.assign(shown);
    }
}

void FPSCounter::UpdateLevelText(const std::string& levelName)
{
    if (Engine::Text* label = levelNameText.Get()) {
        label->text = levelName;
    }
}
