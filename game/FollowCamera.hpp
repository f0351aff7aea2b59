// FollowCamera: keeps the camera level with half of its target's sideways movement, after all per-frame
// work. Height and distance stay the camera's own; both local positions are read in their parents' frames.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"

class FollowCamera : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> target;

    template <class V> void Reflect(V& v) { v("target", target); }

protected:
    void LateUpdate() override;
};
