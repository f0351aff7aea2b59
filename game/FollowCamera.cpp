/*
 * Copies half the target's local x in each late update: 3 gives 1.5.
 */
#include "game/FollowCamera.hpp"

#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(FollowCamera)

void FollowCamera::LateUpdate()
{
    const Engine::Vector3 own = transform().LocalPosition();
    transform().SetLocalPosition({0.5f * target->LocalPosition().x, own.y, own.z});
}
