// RunnerJuice: the runner's body answers what happens to it, in game time: a squash and stretch of its
// torso (the model's child `bodyName`) when it passes a gate, and on a loss a stumble that topples the
// whole model (the Player's animator object) forward and down instead of a freeze, once its legs are off.
// The squash leaves the legs, and with them their triggers, where they are: it changes nothing in play.
#pragma once

#include "game/Player.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

#include <string>

class RunnerJuice : public Engine::Behaviour {
public:
    std::string bodyName = "Body";
    float squashSeconds = 0.22f;
    /// Share the model is squashed by at the height of a squash.
    float squash = 0.18f;
    float fallSeconds = 0.55f;
    /// Degrees it topples forward.
    float fallAngle = 75;

    template <class V> void Reflect(V& v)
    {
        v("bodyName", bodyName);
        v("squashSeconds", squashSeconds);
        v("squash", squash);
        v("fallSeconds", fallSeconds);
        v("fallAngle", fallAngle);
        v.Transient("player", player_);
        v.Transient("body", body_);
        v.Transient("restScale", restScale_);
        v.Transient("restPosition", restPosition_);
        v.Transient("restRotation", restRotation_);
        v.Transient("squashAge", squashAge_);
        v.Transient("fallAge", fallAge_);
        v.Transient("falling", falling_);
    }

    void Squash();
    void Fall();
    bool Fallen() const { return falling_ && fallAge_ >= fallSeconds; }

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Player> player_;
    Engine::Ref<Engine::Transform> body_;
    Engine::Vector3 restScale_ = Engine::Vector3::One();
    Engine::Vector3 restPosition_;
    Engine::Quaternion restRotation_;
    float squashAge_ = 1e9f;
    float fallAge_ = 0;
    bool falling_ = false;
};
