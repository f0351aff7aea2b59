#include "game/FollowSpline.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/ComponentRegistry.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(FollowSpline)

void FollowSpline::Start()
{
    offset = transform().Position() - spline->transform().Position();
    StartRoutine("MoveRoutine", MoveRoutine());
}

Routine FollowSpline::MoveRoutine()
{
    while (true) {
        const float distance = position * spline->Length();
        transform().SetPosition(spline->Sample(distance).location + offset);
        transform().SetRotation(
            Quaternion::Lerp(transform().Rotation(), spline->Sample(distance).rotation, 0.05f));
        position += speed;
        co_await WaitForFixedStep{};
    }
}
