// LegCollision: the relay on each leg's trigger collider. Every contact it starts or ends goes to the
// runner (GameManager's player) with this leg's id; the runner tells rails, obstacles and gates apart.
#pragma once

#include "platform/core/Behaviour.hpp"

class LegCollision : public Engine::Behaviour {
public:
    /// This leg's index in the runner's legsData: 0 or 1.
    int legId = 0;

    template <class V> void Reflect(V& v) { v("legId", legId); }

protected:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};
