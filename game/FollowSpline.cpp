#include "game/FollowSpline.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cmath>

using namespace Engine;

SPLITRAIL_COMPONENT(FollowSpline)

void FollowSpline::Start()
{
    offset = transform().Position() - spline->transform().Position();
    touches_ = gameObject().GetComponentInChildren<Collider>(true) != nullptr;
    StartRoutine("MoveRoutine", MoveRoutine());
}

Routine FollowSpline::MoveRoutine()
{
    while (true) {
        // Past an end the ride goes on from the other: a follower never stops by itself, and on a closed
        // curve the two ends are one point.
        if (position > 1 || position < 0) {
            position -= std::floor(position);
        }
        if (!touches_ && !Application::DrawsFrames()) {
            position += speed;
            co_await WaitForFixedStep{};
            continue;
        }
        const float distance = position * spline->Length();
        // One sample serves both: the location and the rotation are those of the same point.
        const SplineSample sample = spline->Sample(distance, cursor_);
        transform().SetPosition(sample.location + offset);
        transform().SetRotation(Quaternion::Lerp(transform().Rotation(), sample.rotation, 0.05f));
        position += speed;
        co_await WaitForFixedStep{};
    }
}
