/// @enum Engine::Ease
/// Easing curves of the tweens: each maps the share of a loop that has passed (0..1) onto the share of the
/// change applied, 0 at the start and 1 at the end. A tween without a curve of its own takes the
/// TweenRunner's default (OutQuad unless changed).
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic
};

/// The curve's value at t, with t clamped to 0..1.
float EaseValue(Ease ease, float t);

} // namespace Engine
