/*
 * Steps the listed animators from a hook on the runtime's Update phase, holding them by references
 * that go empty when an animator dies; the empty ones are dropped after each walk.
 */
#include "platform/animation/AnimationSystem.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/loop/Time.hpp"

#include <algorithm>

namespace Engine {

AnimationSystem::AnimationSystem()
{
    hook_ = Runtime::Current().AddHook(LoopPhase::Update, [this] { Step(Time::DeltaTime()); });
}

AnimationSystem::~AnimationSystem()
{
    // The hook captures this system, so it must be removed before the system goes, provided a
    // runtime still exists.
    if (Runtime::Exists()) {
        Runtime::Current().RemoveHook(hook_);
    }
}

void AnimationSystem::Add(Animator& animator)
{
    animators_.emplace_back(animator);
}

int AnimationSystem::Count() const
{
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(),
                                          [](const Ref<Animator>& a) { return static_cast<bool>(a); }));
}

void AnimationSystem::Step(float deltaTime)
{
    // Evaluating writes transforms only, so the list cannot change under this walk.
    for (const Ref<Animator>& animator : animators_) {
        // An animator that is disabled or inactive stays listed and resumes from its old time
        // later.
        if (Animator* live = animator.Get(); live && live->IsActiveAndEnabled()) {
            live->Evaluate(deltaTime);
        }
    }
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

} // namespace Engine
