/*
 * Compares the host's drawing scale with the last pair shown each frame, and formats new text only
 * when either differs.
 */
#include "game/DrawScaleLabel.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/DrawScale.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <fmt/format.h>

using namespace Engine;

SPLITRAIL_COMPONENT(DrawScaleLabel)

void DrawScaleLabel::Awake()
{
    label_ = gameObject().GetComponent<Text>();
}

void DrawScaleLabel::Update()
{
    const float scale = DrawScale::Current();
    const float device = DrawScale::Device();
    // Exact float comparison is enough here, since each value is checked against a stored copy.
    if (!label_ || (scale == shown_ && device == device_)) {
        return;
    }
    shown_ = scale;
    device_ = device;
    label_->text = fmt::format("Drawing x{:.2f} of x{:.2f}", scale, device);
}
