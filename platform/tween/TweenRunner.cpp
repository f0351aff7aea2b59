/*
 * Advances the listed tweens from three runtime hooks, one for each update phase. Step passes the
 * running tweens of its phase to Advance, which turns elapsed time into a loop number and a share
 * of that loop; Pose eases the share and applies it, and Finish runs the completion callback.
 * Ending a tween only changes its state, and the list drops it in the sweep that closes the next
 * Step.
 */
#include "platform/tween/TweenRunner.hpp"

#include "platform/core/Log.hpp"
#include "platform/loop/Time.hpp"

#include <cmath>
#include <fmt/format.h>

namespace Engine {
namespace {

bool Endless(const TweenCore& tween)
{
    return tween.loops < 0;
}

int LoopCount(const TweenCore& tween)
{
    // A negative count would come out as 1 here, so callers test Endless first.
    return std::max(tween.loops, 1);
}

/// The target at `share` (0..1) of loop number `loop`.
void Pose(TweenCore& tween, int loop, float share)
{
    // Odd yoyo loops flip the share before easing, so the way back retraces the same curve: share
    // 0.25 is eased as 0.75.
    const bool backwards = tween.loopType == LoopType::Yoyo && loop % 2 == 1;
    const float eased = EaseValue(tween.ease, backwards ? 1.0f - share : share);
    const float offset = tween.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    tween.Apply(offset + eased);
}

void Finish(TweenCore& tween)
{
    // Set before the callback runs, so that an End or Kill made inside it passes over this tween
    // and cannot finish it twice.
    tween.state = TweenCore::State::Completed;
    if (!tween.onComplete) {
        return;
    }
    try {
        tween.onComplete();
    } catch (const std::exception& error) {
        Log::Error(fmt::format("A tween's completion callback failed: {}", error.what()));
    }
}

} // namespace

TweenRunner::TweenRunner() : pool_(TweenPool::Open(ReservedTweens))
{
    tweens_.reserve(ReservedTweens);
    Runtime& runtime = Runtime::Current();
    hooks_[0] = runtime.AddHook(LoopPhase::FixedStep, [this] { Step(UpdateType::Fixed, Time::DeltaTime()); });
    hooks_[1] = runtime.AddHook(LoopPhase::Update, [this] { Step(UpdateType::Normal, Time::DeltaTime()); });
    hooks_[2] = runtime.AddHook(LoopPhase::LateUpdate, [this] { Step(UpdateType::Late, Time::DeltaTime()); });
}

TweenRunner::~TweenRunner()
{
    // The hooks capture this, so they must not outlast the runner while a runtime still exists to
    // call them.
    if (Runtime::Exists()) {
        for (int id : hooks_) {
            Runtime::Current().RemoveHook(id);
        }
    }
}

void TweenRunner::Add(std::shared_ptr<TweenCore> tween)
{
    tweens_.push_back(std::move(tween));
}

void TweenRunner::End(TweenCore& tween, bool complete)
{
    if (tween.state != TweenCore::State::Running) {
        return;
    }
    if (complete && tween.TargetLive()) {
        // An endless tween ends with the loop it is in: after 3 finished loops, loop 3 is posed at
        // its end and the count becomes 4.
        const int last = Endless(tween) ? tween.completedLoops : LoopCount(tween) - 1;
        Pose(tween, last, 1.0f);
        tween.completedLoops = last + 1;
        Finish(tween);
        return;
    }
    tween.state = TweenCore::State::Killed;
}

int TweenRunner::Kill(const Object& target, bool complete)
{
    int ended = 0;
    // The count is taken once, so tweens that a completion callback adds for the same target keep
    // running.
    for (std::size_t i = 0, count = tweens_.size(); i < count; ++i) {
        TweenCore& tween = *tweens_[i];
        if (tween.state == TweenCore::State::Running && tween.Target() == &target) {
            End(tween, complete);
            ++ended;
        }
    }
    return ended;
}

int TweenRunner::ActiveCount() const
{
    int running = 0;
    for (const auto& tween : tweens_) {
        running += tween->state == TweenCore::State::Running ? 1 : 0;
    }
    return running;
}

void TweenRunner::Advance(TweenCore& tween, float deltaTime)
{
    if (!tween.TargetLive()) {
        tween.state = TweenCore::State::Killed;
        return;
    }
    tween.elapsed += deltaTime;
    if (tween.duration <= 0.0f) {
        // Nothing to spread over time: the end value at once, whatever the loops.
        Pose(tween, 0, 1.0f);
        tween.completedLoops = 1;
        Finish(tween);
        return;
    }
    const double duration = tween.duration;
    // Time past the end is dropped and the last loop is posed at share 1; a two-loop yoyo
    // therefore ends on its start value.
    if (!Endless(tween) && tween.elapsed >= duration * LoopCount(tween)) {
        Pose(tween, LoopCount(tween) - 1, 1.0f);
        tween.completedLoops = LoopCount(tween);
        Finish(tween);
        return;
    }
    // With duration 0.5 and elapsed 1.3, loops is 2 and the share is (1.3 - 1.0) / 0.5 = 0.6.
    const double loops = std::floor(tween.elapsed / duration);
    const int loop = static_cast<int>(loops);
    tween.completedLoops = loop;
    Pose(tween, loop, static_cast<float>((tween.elapsed - loops * duration) / duration));
}

void TweenRunner::Step(UpdateType phase, float deltaTime)
{
    // Walk by index up to today's count: callbacks may add tweens (they wait for the next walk) or end
    // others (marked here, swept below), but the list never changes under the walk.
    for (std::size_t i = 0, count = tweens_.size(); i < count; ++i) {
        // Refers to the tween itself, not to its list slot, so it stays valid when a callback's
        // Add makes the list reallocate.
        TweenCore& tween = *tweens_[i];
        if (tween.state == TweenCore::State::Running && tween.updateType == phase) {
            Advance(tween, deltaTime);
        }
    }
    std::erase_if(tweens_, [](const auto& tween) { return tween->state != TweenCore::State::Running; });
}

} // namespace Engine
