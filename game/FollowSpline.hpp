// FollowSpline: carries its object along a curve at a constant pace, from its first frame on, keeping the
// offset it started with from the curve's object. Scenery rides with it; it does not look for the end of
// the curve, so levels place followers that never get there within a level's play time.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/spline/Spline.hpp"

class FollowSpline : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Spline> spline;
    /// Progress along the curve as a fraction of its length; the scene value is the starting point.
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
    }

protected:
    void Start() override;

private:
    Engine::Routine MoveRoutine();
};
