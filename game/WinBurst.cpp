/*
 * Looks up the runner once at the start; each burst then moves the object there, gathers its
 * particle systems and starts them. Without a runner the burst plays where the object stands.
 */
#include "game/WinBurst.hpp"

#include "game/GameManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/scene/ComponentRegistry.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(WinBurst)

void WinBurst::Start()
{
    if (const GameManager* manager = Runtime::Current().ActiveScene().FindFirstObjectByType<GameManager>()) {
        player_ = manager->player;
    }
    // Room for eight systems up front.
    systems_.reserve(8);
}

void WinBurst::Play()
{
    if (player_) {
        transform().SetPosition(player_->transform().Position() + offset);
    }
    gameObject().GetComponentsInChildren(systems_);
    for (ParticleSystem* system : systems_) {
        // Each system once, itself only: the walk reaches the children.
        system->Play(false);
    }
}
