/// @class Engine::TweenCore
/// The state of one running tween, shared by the TweenRunner (which advances it) and the Tween handles
/// (which configure and query it). Internal to the tween service: game code holds a Tween.
#pragma once

#include "platform/tween/Ease.hpp"
#include "platform/tween/TweenTypes.hpp"

#include <functional>

namespace Engine {

class Object;

class TweenCore {
public:
    /// Running, completed, or killed.
    enum class State { Running, Completed, Killed };

    virtual ~TweenCore() = default;
    /// Whether the tweened object still exists.
    virtual bool TargetLive() const = 0;
    /// The tweened object.
    virtual const Object* Target() const = 0;
    /// Start value plus `progress` times the change (above 1 in incremental loops: one change per loop).
    virtual void Apply(float progress) = 0;

    /// Seconds of one loop.
    float duration = 0;
    /// The curve of the progress.
    Ease ease = Ease::OutQuad;
    /// Loops to play; -1 (or any negative count) plays without end.
    int loops = 1;
    /// How loops follow one another.
    LoopType loopType = LoopType::Restart;
    /// Which frame step advances it.
    UpdateType updateType = UpdateType::Normal;
    /// Called when the last loop ends.
    std::function<void()> onComplete;
    /// Seconds advanced so far.
    double elapsed = 0;
    /// Loops finished.
    int completedLoops = 0;
    /// Running, completed, or killed.
    State state = State::Running;
};

} // namespace Engine
