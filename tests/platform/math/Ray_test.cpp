/*
 * Checks that a ray stores a unit-length direction, so GetPoint takes a distance in units and
 * negative values go behind the origin.
 */
#include "platform/math/Ray.hpp"

#include "MathExpect.hpp"

#include <gtest/gtest.h>

using namespace Engine;

TEST(MathRay, NormalisesItsDirectionAndWalksAlongIt)
{
    Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::Forward());
    EXPECT_EQ(ray.GetPoint(4), Vector3(1, 2, 7));
    EXPECT_EQ(ray.GetPoint(-1), Vector3(1, 2, 2));
    EXPECT_TRUE(Near(Ray({0, 0, 0}, {1, 1, 0}).direction, {0.70710678f, 0.70710678f, 0}));
}
