// ArmSwing: swings the runner's arms as it rides, back and forth about the shoulders, wider and quicker
// the faster its object moves; at rest (waiting, thrown back to a stop, the win's spin in place) they hang.
// Only the arms' rotations change: nothing the game plays with (legs, colliders, the path) is touched.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Vector3.hpp"

class ArmSwing : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> armLeft;
    Engine::Ref<Engine::Transform> armRight;
    /// Degrees either way at `fullSpeed` and above.
    float swing = 38;
    /// Metres per second.
    float fullSpeed = 10;
    /// Swings (there and back) per metre ridden.
    float swingsPerMetre = 0.22f;

    template <class V> void Reflect(V& v)
    {
        v("armLeft", armLeft);
        v("armRight", armRight);
        v("swing", swing);
        v("fullSpeed", fullSpeed);
        v("swingsPerMetre", swingsPerMetre);
        v.Transient("last", last_);
        v.Transient("phase", phase_);
        v.Transient("speed", speed_);
        v.Transient("tiltLeft", tiltLeft_);
        v.Transient("tiltRight", tiltRight_);
    }

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Vector3 last_{};
    float phase_ = 0;
    float speed_ = 0;
    // The arms' sideways tilt as the scene sets it, kept under the swing.
    float tiltLeft_ = 0;
    float tiltRight_ = 0;
};
