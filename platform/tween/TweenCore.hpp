// The state of one running tween, shared by the TweenRunner (which advances it) and the Tween handles
// (which configure and query it). Internal to the tween service: game code holds a Tween.
#pragma once

#include "platform/tween/Ease.hpp"
#include "platform/tween/TweenTypes.hpp"

#include <functional>

namespace Engine {

class Object;

class TweenCore {
public:
    enum class State { Running, Completed, Killed };

    virtual ~TweenCore() = default;
    /// Whether the tweened object still exists.
    virtual bool TargetLive() const = 0;
    virtual const Object* Target() const = 0;
    /// Start value plus `progress` times the change (above 1 in incremental loops: one change per loop).
    virtual void Apply(float progress) = 0;

    float duration = 0;
    Ease ease = Ease::OutQuad;
    /// Loops to play; -1 (or any negative count) plays without end.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    UpdateType updateType = UpdateType::Normal;
    std::function<void()> onComplete;
    double elapsed = 0;
    int completedLoops = 0;
    State state = State::Running;
};

} // namespace Engine
