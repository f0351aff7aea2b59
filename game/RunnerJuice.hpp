// RunnerJuice: the runner's body answers what happens to it, in game time: a squash and stretch when it
// passes a gate, and on a loss a stumble that topples it forward and down instead of a freeze. It moves
// the runner's model (the Player's animator object) only, around the model's rest pose, which it keeps.
#pragma once

#include "game/Player.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

class RunnerJuice : public Engine::Behaviour {
public:
    float squashSeconds = 0.22f;
    /// Share the model is squashed by at the height of a squash.
    float squash = 0.18f;
    float fallSeconds = 0.55f;
    /// Degrees it topples forward.
    float fallAngle = 75;

    template <class V> void Reflect(V& v)
    {
        v("squashSeconds", squashSeconds);
        v("squash", squash);
        v("fallSeconds", fallSeconds);
        v("fallAngle", fallAngle);
        v.Transient("player", player_);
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
    Engine::Vector3 restScale_ = Engine::Vector3::One();
    Engine::Vector3 restPosition_;
    Engine::Quaternion restRotation_;
    float squashAge_ = 1e9f;
    float fallAge_ = 0;
    bool falling_ = false;
};
