/// @class Engine::AnimationSystem
/// AnimationSystem: the runtime's animation service. Every Animator that has woken up in a live scene is
/// listed here and, after each frame's Update, evaluated by the frame's scaled time when it is enabled on
/// an active object. Reached through Runtime::Current().GetService<AnimationSystem>().
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/loop/Runtime.hpp"

#include <vector>

namespace Engine {

class Animator;

class AnimationSystem final : public Service {
public:
    AnimationSystem();
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// Starts sampling the animator every frame until it is destroyed.
    void Add(Animator& animator);
    /// Animators listed and still live.
    int Count() const;

private:
    void Step(float deltaTime);

    std::vector<Ref<Animator>> animators_;
    int hook_ = 0;
};

} // namespace Engine
