/*
 * Passes each trigger contact on unfiltered, asking GameManager for the runner every time, so no
 * reference to it is kept here.
 */
#include "game/LegCollision.hpp"

#include "game/GameManager.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(LegCollision)

void LegCollision::OnTriggerEnter(Engine::Collider& other)
{
    GameManager::Instance().player->LegTouched(legId, other.gameObject());
}

void LegCollision::OnTriggerExit(Engine::Collider& other)
{
    GameManager::Instance().player->LegLeft(legId, other.gameObject());
}
