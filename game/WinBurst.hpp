// WinBurst: the celebration of a win: Play() moves its object to the runner (plus `offset`, world units)
// and fires every particle system on and under it once. The systems are scene data (colours, sizes,
// counts); they are expected not to loop nor to play on waking. The runner is the scene GameManager's.
#pragma once

#include "game/Player.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/particles/ParticleSystem.hpp"

#include <vector>

class WinBurst : public Engine::Behaviour {
public:
    Engine::Vector3 offset{0, 1.5f, 0};

    template <class V> void Reflect(V& v)
    {
        v("offset", offset);
        v.Method("Play", &WinBurst::Play);
        v.Transient("player", player_);
        v.Transient("systems", systems_);
    }

    void Play();

protected:
    void Start() override;

private:
    Engine::Ref<Player> player_;
    // The systems a burst fires, looked up anew each time into storage kept from the first frame.
    std::vector<Engine::ParticleSystem*> systems_;
};
