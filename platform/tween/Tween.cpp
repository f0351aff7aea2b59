/*
 * Builds the concrete tweens and implements the handle that configures them. A factory makes a
 * core that captures its target's start value, and Start hands that core to the runner while the
 * returned handle shares it. Setters and queries work directly on this shared state, so a change
 * made through a handle is seen at the runner's next step. An empty handle skips every access.
 */
#include "platform/tween/Tween.hpp"

#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Shader.hpp"
#include "platform/tween/TweenCore.hpp"
#include "platform/tween/TweenRunner.hpp"

namespace Engine {
namespace {

class ColorTween final : public TweenCore {
public:
    ColorTween(Material& material, int property, Engine::Color to)
        : material_(material), property_(property), from_(material.GetColor(property)), change_(to - from_)
    {
    }
    bool TargetLive() const override { return static_cast<bool>(material_); }
    const Object* Target() const override { return material_.Get(); }
    // The Ref is used unchecked here: the runner asks TargetLive before it poses a tween.
    void Apply(float progress) override { material_->SetColor(property_, from_ + change_ * progress); }

private:
    Ref<Material> material_;
    int property_;
    Engine::Color from_;
    // Must stay declared after from_, since members are initialised in declaration order and the
    // change is computed from the start value.
    Engine::Color change_;
};

class LocalRotateByTween final : public TweenCore {
public:
    LocalRotateByTween(Transform& target, Vector3 degrees)
        : target_(target), from_(target.LocalRotation()), degrees_(degrees)
    {
    }
    bool TargetLive() const override { return static_cast<bool>(target_); }
    const Object* Target() const override { return target_.Get(); }
    void Apply(float progress) override
    {
        // Right-multiplying turns about the object's own axes, after the rotation it started with.
        target_->SetLocalRotation(from_ * Quaternion::Euler(degrees_ * progress));
    }

private:
    Ref<Transform> target_;
    Quaternion from_;
    // Kept as angles rather than as an end rotation, so that whole turns survive: 360 degrees
    // passes through 180 at progress 0.5, where an end quaternion would equal the start.
    Vector3 degrees_;
};

class LocalScaleTween final : public TweenCore {
public:
    LocalScaleTween(Transform& target, Vector3 to)
        : target_(target), from_(target.LocalScale()), change_(to - from_)
    {
    }
    bool TargetLive() const override { return static_cast<bool>(target_); }
    const Object* Target() const override { return target_.Get(); }
    void Apply(float progress) override { target_->SetLocalScale(from_ + change_ * progress); }

private:
    Ref<Transform> target_;
    Vector3 from_;
    Vector3 change_;
};

TweenRunner& Runner()
{
    return Runtime::Current().GetService<TweenRunner>();
}

} // namespace

Tween Tween::Start(std::shared_ptr<TweenCore> core, float duration)
{
    auto& runner = Runner();
    core->duration = duration;
    // The default is copied now, so changing it later leaves this tween alone.
    core->ease = runner.defaultEase;
    // Adding poses nothing yet, so setters chained onto the factory call still shape the first
    // step.
    runner.Add(core);
    return Tween(std::move(core));
}

Tween Tween::Color(Material& material, std::string_view property, Engine::Color to, float duration)
{
    return Color(material, Shader::PropertyToID(property), to, duration);
}

Tween Tween::Color(Material& material, int propertyId, Engine::Color to, float duration)
{
    return Start(Runner().Make<ColorTween>(material, propertyId, to), duration);
}

Tween Tween::LocalRotateBy(Transform& target, Vector3 degrees, float duration)
{
    return Start(Runner().Make<LocalRotateByTween>(target, degrees), duration);
}

Tween Tween::LocalScale(Transform& target, Vector3 to, float duration)
{
    return Start(Runner().Make<LocalScaleTween>(target, to), duration);
}

Tween& Tween::SetEase(Ease ease)
{
    if (core_) {
        core_->ease = ease;
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type)
{
    if (core_) {
        // The count is compared with the elapsed time at each step, so lowering it on a running
        // tween can end it at the next one.
        core_->loops = count;
        core_->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type)
{
    if (core_) {
        core_->updateType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    if (core_) {
        // Replaces an earlier callback; only one is held.
        core_->onComplete = std::move(callback);
    }
    return *this;
}

bool Tween::IsActive() const
{
    return core_ && core_->state == TweenCore::State::Running;
}

bool Tween::IsComplete() const
{
    return core_ && core_->state == TweenCore::State::Completed;
}

int Tween::CompletedLoops() const
{
    return core_ ? core_->completedLoops : 0;
}

float Tween::Elapsed() const
{
    // Not cut off at the end: a 0.1 s tween in steps of 0.04 s finishes with 0.12.
    return core_ ? static_cast<float>(core_->elapsed) : 0.0f;
}

void Tween::Kill(bool complete)
{
    if (core_) {
        // This marks the state; the runner's list lets go of the core at its next step.
        TweenRunner::End(*core_, complete);
    }
}

} // namespace Engine
