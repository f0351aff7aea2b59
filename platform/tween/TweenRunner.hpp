/// @class Engine::TweenRunner
/// TweenRunner: the runtime's tween service (Runtime::Current().GetService<TweenRunner>()). It owns every
/// running tween and advances each in the frame phase it asked for: fixed-phase tweens in each fixed step,
/// normal ones after Update, late ones after LateUpdate. A tween whose target has been destroyed ends
/// silently, without its completion callback. Tweens made while the runner walks its list (from a
/// completion callback) first advance on the next walk. Their state lives in the runner's TweenPool, with
/// room for ReservedTweens running at once made with the runner, so a tween started in play allocates
/// nothing.
#pragma once

#include "platform/loop/Runtime.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/TweenCore.hpp"
#include "platform/tween/TweenPool.hpp"
#include "platform/tween/TweenTypes.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class TweenRunner final : public Service {
public:
    TweenRunner();
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    /// Tweens that may run at once before starting one allocates.
    static constexpr std::size_t ReservedTweens = 32;

    /// The curve of tweens made without SetEase.
    Ease defaultEase = Ease::OutQuad;

    /// Ends the target's tweens (with complete: at their end values, with callbacks); returns how many.
    int Kill(const Object& target, bool complete = false);
    /// Kills every tween.
    void KillAll();
    /// Tweens still running.
    int ActiveCount() const;

private:
    friend class Tween;
    /// A new tween of type T in the pool, not yet running.
    template <class T, class... Args> std::shared_ptr<T> Make(Args&&... args)
    {
        return std::allocate_shared<T>(TweenAllocator<T>(*pool_), std::forward<Args>(args)...);
    }
    void Add(std::shared_ptr<TweenCore> tween);
    /// Ends a tween, optionally at its end value with its callback.
    static void End(TweenCore& tween, bool complete);
    void Step(UpdateType phase, float deltaTime);
    static void Advance(TweenCore& tween, float deltaTime);

    struct ClosePool {
        void operator()(TweenPool* pool) const noexcept { pool->Close(); }
    };
    std::unique_ptr<TweenPool, ClosePool> pool_;
    std::vector<std::shared_ptr<TweenCore>> tweens_;
    std::array<int, 3> hooks_{};
};

} // namespace Engine
