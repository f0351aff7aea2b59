/*
 * Checks four-component vectors: building from a point and w, indexing, dot product, clamped
 * interpolation and length.
 */
#include "platform/math/Vector4.hpp"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Vector4, BuildsFromAPointAndDropsW)
{
    Vector4 p(Vector3(1, 2, 3), 1.0f);
    EXPECT_EQ(p, Vector4(1, 2, 3, 1));
    // The w of 2 is dropped, not divided by, which would give (2, 2.5, 3).
    EXPECT_EQ(static_cast<Vector3>(Vector4(4, 5, 6, 2)), Vector3(4, 5, 6));
    EXPECT_EQ(p[3], 1.0f);
    EXPECT_FLOAT_EQ(Vector4::Dot({1, 2, 3, 4}, {1, 1, 1, 1}), 10.0f);
    EXPECT_EQ(Vector4::Lerp(Vector4::Zero(), {2, 2, 2, 2}, 0.5f), Vector4::One());
    EXPECT_EQ(Vector4::Lerp(Vector4::Zero(), {2, 2, 2, 2}, 5.0f), Vector4(2, 2, 2, 2));
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).Magnitude(), 2.0f);
}
