/// @class Engine::Tween
/// Tween: a handle to one tween of the runtime's TweenRunner, made by a factory and configured fluently:
///   Tween::Color(mat, "_Color", Color::Red(), 0.15f).SetEase(Ease::InOutSine).SetLoops(2, LoopType::Yoyo);
/// The start value is read when the tween is made; durations are seconds of the clock of its update phase.
/// A handle does not own the tween: it may outlive it (setters then do nothing). A completion callback
/// should hold Refs, not raw pointers, to anything that may be destroyed before it runs.
#pragma once

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/TweenTypes.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace Engine {

class Material;
class Transform;
class TweenCore;

class Tween {
public:
    /// An empty handle: inactive, its setters do nothing.
    Tween() = default;

    /// A material colour property, by name or by Shader::PropertyToID, from its current value to `to`.
    static Tween Color(Material& material, std::string_view property, Engine::Color to, float duration);
    /// Color, by property id.
    static Tween Color(Material& material, int propertyId, Engine::Color to, float duration);
    /// The local rotation turned by `degrees` (Euler) about its own axes, on top of the one it has now.
    static Tween LocalRotateBy(Transform& target, Vector3 degrees, float duration);
    /// The local scale, from its current value to `to`, component by component.
    static Tween LocalScale(Transform& target, Vector3 to, float duration);

    /// The curve of the progress.
    Tween& SetEase(Ease ease);
    /// `count` loops (-1: without end; 0 counts as 1), following one another as `type` says.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Which frame step advances the tween.
    Tween& SetUpdate(UpdateType type);
    /// Called once when the last loop ends; never for a tween that is killed or loses its target. A
    /// callback that holds no more than a Ref (or two pointers) is kept without allocating.
    Tween& OnComplete(std::function<void()> callback);

    /// Still running: neither complete nor killed.
    bool IsActive() const;
    /// Every loop played to its end.
    bool IsComplete() const;
    /// Loops finished so far.
    int CompletedLoops() const;
    /// Seconds advanced so far, over all loops.
    float Elapsed() const;
    /// Stops the tween where it is, or with complete at its end value and with its callback.
    void Kill(bool complete = false);

private:
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}
    static Tween Start(std::shared_ptr<TweenCore> core, float duration);

    std::shared_ptr<TweenCore> core_;
};

} // namespace Engine
