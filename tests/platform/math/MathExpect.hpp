// Shared comparisons for the math tests: vectors within a tolerance per component, rotations by the
// angle between them (so q and -q, or two Euler triples of one rotation, count as the same).
#pragma once

#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace Engine {

inline std::ostream& operator<<(std::ostream& out, Vector3 v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& out, Quaternion q)
{
    return out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

} // namespace Engine

inline ::testing::AssertionResult Near(Engine::Vector3 actual, Engine::Vector3 expected,
                                       float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << actual << " is not within " << tolerance << " of " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameRotation(Engine::Quaternion actual, Engine::Quaternion expected,
                                               float toleranceDegrees = 0.01f)
{
    float angle = Engine::Quaternion::Angle(actual, expected);
    if (!(angle <= toleranceDegrees)) {
        return ::testing::AssertionFailure()
               << actual << " is " << angle << " degrees away from " << expected;
    }
    return ::testing::AssertionSuccess();
}
