/// @file
/// The choices a tween is configured with besides its curve: how its loops follow one another and in
/// which phase of the frame it advances.
#pragma once

namespace Engine {

/// How the loops of a tween follow one another.
enum class LoopType {
    /// Every loop starts again from the start value.
    Restart,
    /// Every second loop plays backwards, so the value goes to the end and back.
    Yoyo,
    /// Every loop continues from where the last one ended, adding one more change.
    Incremental
};

/// Which frame step advances a tween.
enum class UpdateType {
    /// After Update, with the frame's scaled time.
    Normal,
    /// After LateUpdate, with the frame's scaled time.
    Late,
    /// In every fixed step, with the fixed step's length.
    Fixed
};

} // namespace Engine
