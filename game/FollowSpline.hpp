// FollowSpline: carries its object along a curve at a constant pace, from its first frame on, keeping the
// offset it started with from the curve's object. Scenery rides with it for as long as it exists: past
// the end of the curve it goes on from the start (past the start, with a negative speed, from the end).
// In a process that never draws (Application::DrawsFrames), a follower with no collider on or below its
// object only keeps count of its progress: nothing but drawing would see where it is.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/spline/Spline.hpp"

class FollowSpline : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Spline> spline;
    /// Progress along the curve as a fraction of its length, 0..1; the scene value is the starting point.
    float position = 0;
    /// Added to position at every step.
    float speed = 0.1f;
    /// Added to every sampled point; measured on the first frame.
    Engine::Vector3 offset;

    template <class V> void Reflect(V& v)
    {
        v("spline", spline);
        v("position", position);
        v("speed", speed);
        v("offset", offset);
        v.Transient("cursor", cursor_);
        v.Transient("touches", touches_);
    }

protected:
    void Start() override;

private:
    Engine::Routine MoveRoutine();

    // Where this follower last sampled the curve, which the runner and other followers sample too.
    Engine::Spline::Cursor cursor_;
    // A collider rides along (as of the first frame): it must move even when nothing is drawn.
    bool touches_ = false;
};
