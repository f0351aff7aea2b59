/*
 * Shows the runner's leg position by moving anchors along x. Bands and marker both go through
 * Share, which keeps them on one scale. Start finds the runner, places the bands once and calls
 * LateUpdate itself, so the marker is set straight away; from then on only the marker moves.
 */
#include "game/LegGauge.hpp"

#include "game/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(LegGauge)

float LegGauge::Share(float legPosition) const
{
    const float offset = player_ ? player_->offset : 1.0f;
    // Negated so that a NaN offset also gives the middle, like a zero or negative one.
    if (!(offset > 0) || !std::isfinite(legPosition)) {
        return 0.5f;
    }
    // With offset 2, position -1 gives 0.5 - 0.25 = 0.25; positions beyond an end stop at 0 or 1.
    return std::clamp(0.5f + 0.5f * legPosition / offset, 0.0f, 1.0f);
}

void LegGauge::PlaceBand(RectTransform* band, float demand) const
{
    if (!band) {
        return;
    }
    const float tolerance = player_ ? std::max(player_->tolerance, 0.0f) : 0.0f;
    // With offset 1 and tolerance 0.25, demand 0 spans 0.375 to 0.625, while demand 1 is cut at
    // the bar's end: 0.875 to 1.
    band->anchorMin.x = Share(demand - tolerance);
    band->anchorMax.x = Share(demand + tolerance);
}

void LegGauge::Start()
{
    if (const GameManager* manager = Runtime::Current().ActiveScene().FindFirstObjectByType<GameManager>()) {
        player_ = manager->player;
    }
    if (marker) {
        markerImage_ = marker->GetComponent<Image>();
    }
    if (centre) {
        centre->anchorMin.x = centre->anchorMax.x = 0.5f;
    }
    // The bands follow the runner's own numbers, so a tuned tolerance or offset shows as it plays.
    PlaceBand(closedBand.Get(), -1);
    PlaceBand(neutralBand.Get(), 0);
    PlaceBand(spreadBand.Get(), 1);
    LateUpdate();
}

void LegGauge::LateUpdate()
{
    if (!marker) {
        return;
    }
    const float legPosition = player_ ? player_->currentDelta : 0.0f;
    marker->anchorMin.x = marker->anchorMax.x = Share(legPosition);
    if (!markerImage_) {
        return;
    }
    // The same test a gate makes, so the tint says which gate the legs would pass now.
    const float tolerance = player_ ? player_->tolerance : 0.0f;
    const auto within = [&](float demand) { return std::abs(legPosition - demand) <= tolerance; };
    // Neutral is tested first and wins where bands overlap: with tolerance 0.6, position 0.5 is
    // neutral, not spread.
    markerImage_->color = within(0)    ? neutralColor
                          : within(-1) ? closedColor
                          : within(1)  ? spreadColor
                                       : betweenColor;
}
