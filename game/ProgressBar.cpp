/*
 * Draws progress by moving anchors: Start finds the runner and pins the left edge, then LateUpdate
 * moves the right one.
 */
#include "game/ProgressBar.hpp"

#include "game/GameManager.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(ProgressBar)

void ProgressBar::Start()
{
    if (const GameManager* manager = Runtime::Current().ActiveScene().FindFirstObjectByType<GameManager>()) {
        player_ = manager->player;
    }
    if (fill) {
        fill->anchorMin.x = 0;
    }
    LateUpdate();
}

void ProgressBar::LateUpdate()
{
    if (!fill) {
        return;
    }
    // A throw-back near the start may carry the runner behind 0, the last step past 1.
    const float position = player_ ? player_->position : 0;
    // NaN would pass through clamp; it shows a full bar instead, as Player's movement also takes
    // NaN for the end.
    fill->anchorMax.x = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 1.0f;
}
