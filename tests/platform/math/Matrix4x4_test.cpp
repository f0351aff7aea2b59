/*
 * Checks the 4x4 matrix: storage order, building and taking apart translation, rotation and scale,
 * inverse, determinant and projection. Most tests run over the shared TrsCases and compare through
 * NearMatrix, Near or SameRotation, since rotations bring rounding with them. Products are read
 * right to left, as matrices acting on column vectors.
 */
#include "platform/math/Matrix4x4.hpp"

#include "MathExpect.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Engine;

namespace {

struct TrsCase {
    Vector3 t;
    Quaternion r;
    Vector3 s;
};

// Built on the first call and shared by reference. The last row has a negative x scale, so it also
// covers mirrored matrices.
const std::vector<TrsCase>& TrsCases()
{
    static const std::vector<TrsCase> cases = {
        {{0, 0, 0}, Quaternion::Identity(), {1, 1, 1}},
        {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
        {{-4, 0.5f, 9}, Quaternion::Euler(30, -20, 75), {2, 3, 0.5f}},
        {{0, -1, 0}, Quaternion::AngleAxis(200, {1, 1, -1}), {-2, 1, 4}},
    };
    return cases;
}

::testing::AssertionResult NearMatrix(const Matrix4x4& actual, const Matrix4x4& expected,
                                      float tolerance = 1e-5f)
{
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Written as a negated <= so that a NaN element fails; a plain > would let it through.
            if (!(std::fabs(actual(row, col) - expected(row, col)) <= tolerance)) {
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << col << ") is " << actual(row, col) << ", expected "
                       << expected(row, col);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(Matrix4x4, DefaultIsIdentityStoredColumnMajor)
{
    Matrix4x4 m;
    EXPECT_EQ(m, Matrix4x4::Identity());
    m(1, 3) = 7.0f;
    // An element sits at column * 4 + row, so (1, 3) is index 13.
    EXPECT_EQ(m.elements[3 * 4 + 1], 7.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(0, 7, 0, 1));
    EXPECT_EQ(m.GetRow(1), Vector4(0, 1, 0, 7));
    m.SetRow(2, {1, 2, 3, 4});
    EXPECT_EQ(m(2, 3), 4.0f);
    m.SetColumn(0, {5, 6, 7, 8});
    EXPECT_EQ(m(3, 0), 8.0f);
    EXPECT_EQ(m.Transpose()(0, 3), 8.0f);
    EXPECT_EQ(m.Transpose().Transpose(), m);
}

TEST(Matrix4x4, TrsMatchesScalingRotatingAndMovingByHand)
{
    const std::vector<Vector3> points = {{1, 0, 0}, {0.5f, -2, 3}, {0, 0, 0}};
    for (const TrsCase& c : TrsCases()) {
        Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
        for (Vector3 p : points) {
            // The reference order: scale first, then rotate, then move.
            Vector3 expected = c.t + c.r * Vector3::Scale(c.s, p);
            EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-4f));
            EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-4f));
            // Directions ignore the translation, so c.t is left out here.
            EXPECT_TRUE(Near(m.MultiplyVector(p), c.r * Vector3::Scale(c.s, p), 1e-4f));
            // A w of 1 is what brings the translation into the full product.
            EXPECT_TRUE(Near(static_cast<Vector3>(m * Vector4(p, 1.0f)), expected, 1e-4f));
        }
        EXPECT_TRUE(
            NearMatrix(m, Matrix4x4::Translate(c.t) * Matrix4x4::Rotate(c.r) * Matrix4x4::Scale(c.s)));
    }
}

TEST(Matrix4x4, DecomposesTrsIntoPositionRotationAndScale)
{
    for (const TrsCase& c : TrsCases()) {
        Matrix4x4 m = Matrix4x4::TRS(c.t, c.r, c.s);
        EXPECT_TRUE(Near(m.GetPosition(), c.t));
        // The mirrored case expects its minus sign back on x; a scale read from column lengths
        // alone would give 2 instead of -2.
        EXPECT_TRUE(Near(m.LossyScale(), c.s, 1e-4f));
        EXPECT_TRUE(SameRotation(m.Rotation(), c.r));
    }
}

TEST(Matrix4x4, RotationSurvivesAZeroScaleAxis)
{
    Quaternion r = Quaternion::Euler(10, 50, -20);
    // The y column is all zeros here, so that axis has to be recovered from the other two.
    EXPECT_TRUE(SameRotation(Matrix4x4::TRS({1, 2, 3}, r, {1, 0, 2}).Rotation(), r));
    // With no axis left to read, the answer is identity instead of NaN.
    EXPECT_TRUE(SameRotation(Matrix4x4::Scale({0, 0, 0}).Rotation(), Quaternion::Identity()));
}

TEST(Matrix4x4, InverseTimesMatrixIsIdentity)
{
    std::vector<Matrix4x4> matrices;
    for (const TrsCase& c : TrsCases()) {
        matrices.push_back(Matrix4x4::TRS(c.t, c.r, c.s));
    }
    // Its bottom row is not 0, 0, 0, 1, so an inverse that assumes a plain transform would fail on
    // it.
    matrices.push_back(Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000));
    Matrix4x4 general;
    const float values[16] = {2, -1, 0, 3, 1, 4, -2, 0.5f, 0, 1, 3, -1, 0.25f, 0, 1, 2};
    for (int i = 0; i < 16; ++i) {
        // Fills by storage index, so the first four values form column 0, not row 0.
        general.elements[i] = values[i];
    }
    matrices.push_back(general);
    for (const Matrix4x4& m : matrices) {
        Matrix4x4 inverse = m.Inverse();
        EXPECT_TRUE(NearMatrix(inverse * m, Matrix4x4::Identity(), 1e-4f));
        EXPECT_TRUE(NearMatrix(m * inverse, Matrix4x4::Identity(), 1e-4f));
    }
}

TEST(Matrix4x4, SingularInverseIsZeroAndDeterminantMatches)
{
    // Flattening y loses information and makes the determinant 0; the inverse is then the zero
    // matrix, not infinities.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f);
    // Rotation and translation leave volume unchanged, so the determinant stays 1; the mirror
    // below turns its sign.
    EXPECT_FLOAT_EQ(Matrix4x4::TRS({5, 6, 7}, Quaternion::Euler(20, 30, 40), {1, 1, 1}).Determinant(), 1.0f);
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({-1, 1, 1}).Determinant(), -1.0f);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToTheDepthRange)
{
    const float fov = 60.0f;
    const float aspect = 2.0f;
    const float zNear = 0.5f;
    const float zFar = 100.0f;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the visible height at distance 1; multiplied by z it gives the top edge at that depth,
    // and with aspect the side edge.
    float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    for (float z : {zNear, zFar}) {
        // The near plane maps to -1 and the far plane to 1, with the view looking along positive
        // z.
        float expectedDepth = z == zNear ? -1.0f : 1.0f;
        EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, z}), {0, 0, expectedDepth}, 1e-4f)) << z;
        EXPECT_TRUE(Near(p.MultiplyPoint({0, z * halfHeight, z}), {0, 1, expectedDepth}, 1e-4f)) << z;
        EXPECT_TRUE(Near(p.MultiplyPoint({-z * halfHeight * aspect, 0, z}), {-1, 0, expectedDepth}, 1e-4f))
            << z;
    }
    float midDepth = p.MultiplyPoint({0, 0, 10}).z;
    EXPECT_GT(midDepth, -1.0f);
    EXPECT_LT(midDepth, 1.0f);
    // A point in front must have positive w, or the divide would flip its x and y.
    EXPECT_GT((p * Vector4(0, 0, 10, 1)).w, 0.0f);
}
