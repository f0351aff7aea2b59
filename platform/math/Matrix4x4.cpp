/*
 * Builds transforms, applies them to points and directions, and takes them apart again. TRS starts
 * from Rotate and writes scale and translation into the columns; LossyScale and Rotation read
 * those columns back and share one convention for mirrored matrices. Determinant and Inverse both
 * work from the same set of 2x2 minors. Results are returned as new values, and only SetColumn and
 * SetRow change a matrix in place.
 */
#include "platform/math/Matrix4x4.hpp"

#include <cmath>

namespace Engine {

namespace {

Vector3 Column3(const Matrix4x4& m, int col)
{
    return {m(0, col), m(1, col), m(2, col)};
}

// The triple product of the first three columns: its sign tells whether the matrix mirrors, and it
// is 0 when a column is lost.
float Determinant3x3(const Matrix4x4& m)
{
    return Vector3::Dot(Column3(m, 0), Vector3::Cross(Column3(m, 1), Column3(m, 2)));
}

// The 2x2 minors of the top two rows (s) and of the bottom two rows (c): the Laplace expansion of the
// determinant and of the inverse pairs them up.
struct Minors {
    // Numbered by column pair: 0 is columns 0 and 1, then 02, 03, 12, 13 and 23. An s and a c
    // whose numbers add up to 5 therefore cover all four columns between them.
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;

    explicit Minors(const Matrix4x4& a)
        : s0(a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1)), s1(a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2)),
          s2(a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3)), s3(a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2)),
          s4(a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3)), s5(a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3)),
          c0(a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1)), c1(a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2)),
          c2(a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3)), c3(a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2)),
          c4(a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3)), c5(a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3))
    {
    }

    float Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

} // namespace

Matrix4x4 Matrix4x4::TRS(Vector3 translation, Quaternion rotation, Vector3 scale)
{
    Matrix4x4 m = Rotate(rotation);
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            // Scaling whole columns is R * S, so the scale acts along the object's own axes before
            // the turn. With a 90 degree turn about Z and scale (2, 1, 1), column 0 goes from (0,
            // 1, 0) to (0, 2, 0).
            m(row, col) *= scale[col];
        }
    }
    m(0, 3) = translation.x;
    m(1, 3) = translation.y;
    m(2, 3) = translation.z;
    return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 translation)
{
    return TRS(translation, Quaternion::Identity(), Vector3::One());
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation)
{
    // The products below give a pure rotation only for a unit quaternion; any other length would
    // leak into the matrix as scale and skew.
    Quaternion q = rotation.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Starts as the identity, which supplies the last row and column that are not written below.
    Matrix4x4 m;
    m(0, 0) = 1.0f - 2.0f * (yy + zz);
    m(0, 1) = 2.0f * (xy - wz);
    m(0, 2) = 2.0f * (xz + wy);
    m(1, 0) = 2.0f * (xy + wz);
    m(1, 1) = 1.0f - 2.0f * (xx + zz);
    m(1, 2) = 2.0f * (yz - wx);
    m(2, 0) = 2.0f * (xz - wy);
    m(2, 1) = 2.0f * (yz + wx);
    m(2, 2) = 1.0f - 2.0f * (xx + yy);
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale)
{
    Matrix4x4 m;
    m(0, 0) = scale.x;
    m(1, 1) = scale.y;
    m(2, 2) = scale.z;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    float focal = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // Starts from zero because the identity's 1 at (3, 3) would be added to w. The planes must
    // differ, since their distance is a divisor below.
    Matrix4x4 m = Zero();
    m(0, 0) = focal / aspect;
    m(1, 1) = focal;
    // This row sends zNear to -1 and zFar to +1 after the divide. With planes 1 and 3 the terms
    // are 2 and -3: depth 1 gives -1 / 1 = -1, and depth 3 gives 3 / 3 = 1.
    m(2, 2) = (zFar + zNear) / (zFar - zNear);
    m(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    // w takes the view depth, so points ahead (+Z) keep a positive w.
    m(3, 2) = 1.0f;
    return m;
}

Vector4 Matrix4x4::GetColumn(int col) const
{
    return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
}

Vector4 Matrix4x4::GetRow(int row) const
{
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}

void Matrix4x4::SetColumn(int col, Vector4 v)
{
    for (int row = 0; row < 4; ++row) {
        (*this)(row, col) = v[row];
    }
}

void Matrix4x4::SetRow(int row, Vector4 v)
{
    for (int col = 0; col < 4; ++col) {
        (*this)(row, col) = v[col];
    }
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const
{
    Vector4 p = *this * Vector4(point, 1.0f);
    // Needs a non-zero w. Under Perspective w is the view depth, so a point level with the camera
    // has no finite image.
    return Vector3(p) / p.w;
}

// Skips the w row and the divide, so it agrees with MultiplyPoint only for affine matrices; a
// projection needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 point) const
{
    return MultiplyVector(point) + GetPosition();
}

// Leaves out the translation column, as if w were 0. The result is not renormalised: a scale of 2
// doubles its length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    const Matrix4x4& m = *this;
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

float Matrix4x4::Determinant() const
{
    return Minors(*this).Determinant();
}

Matrix4x4 Matrix4x4::Inverse() const
{
    const Matrix4x4& a = *this;
    const Minors n(a);
    float det = n.Determinant();
    float k = 1.0f / det;
    // The second test catches a determinant so small that its reciprocal overflows, and a NaN one.
    // Callers can detect failure by comparing with Zero(), which no real inverse equals.
    if (det == 0.0f || !std::isfinite(k)) {
        return Zero();
    }
    Matrix4x4 r;
    // Each entry is a signed cofactor over the determinant, already transposed. Columns 0 and 1
    // pair the top rows with the c minors, columns 2 and 3 the bottom rows with the s minors. For
    // Scale(2, 4, 5), c5 is 5 and the determinant 40, so this entry is 4 * 5 / 40 = 0.5.
    r(0, 0) = (a(1, 1) * n.c5 - a(1, 2) * n.c4 + a(1, 3) * n.c3) * k;
    r(0, 1) = (-a(0, 1) * n.c5 + a(0, 2) * n.c4 - a(0, 3) * n.c3) * k;
    r(0, 2) = (a(3, 1) * n.s5 - a(3, 2) * n.s4 + a(3, 3) * n.s3) * k;
    r(0, 3) = (-a(2, 1) * n.s5 + a(2, 2) * n.s4 - a(2, 3) * n.s3) * k;
    r(1, 0) = (-a(1, 0) * n.c5 + a(1, 2) * n.c2 - a(1, 3) * n.c1) * k;
    r(1, 1) = (a(0, 0) * n.c5 - a(0, 2) * n.c2 + a(0, 3) * n.c1) * k;
    r(1, 2) = (-a(3, 0) * n.s5 + a(3, 2) * n.s2 - a(3, 3) * n.s1) * k;
    r(1, 3) = (a(2, 0) * n.s5 - a(2, 2) * n.s2 + a(2, 3) * n.s1) * k;
    r(2, 0) = (a(1, 0) * n.c4 - a(1, 1) * n.c2 + a(1, 3) * n.c0) * k;
    r(2, 1) = (-a(0, 0) * n.c4 + a(0, 1) * n.c2 - a(0, 3) * n.c0) * k;
    r(2, 2) = (a(3, 0) * n.s4 - a(3, 1) * n.s2 + a(3, 3) * n.s0) * k;
    r(2, 3) = (-a(2, 0) * n.s4 + a(2, 1) * n.s2 - a(2, 3) * n.s0) * k;
    r(3, 0) = (-a(1, 0) * n.c3 + a(1, 1) * n.c1 - a(1, 2) * n.c0) * k;
    r(3, 1) = (a(0, 0) * n.c3 - a(0, 1) * n.c1 + a(0, 2) * n.c0) * k;
    r(3, 2) = (-a(3, 0) * n.s3 + a(3, 1) * n.s1 - a(3, 2) * n.s0) * k;
    r(3, 3) = (a(2, 0) * n.s3 - a(2, 1) * n.s1 + a(2, 2) * n.s0) * k;
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const
{
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            t(row, col) = (*this)(col, row);
        }
    }
    return t;
}

Vector3 Matrix4x4::LossyScale() const
{
    Vector3 scale{Column3(*this, 0).Magnitude(), Column3(*this, 1).Magnitude(),
                  Column3(*this, 2).Magnitude()};
    // Column lengths cannot show which axis was mirrored, so x always takes the sign. A scale of
    // (1, -1, 1) reads back as (-1, 1, 1), and two negative axes read back as positive, with the
    // half turn left to Rotation.
    if (Determinant3x3(*this) < 0.0f) {
        scale.x = -scale.x;
    }
    return scale;
}

Quaternion Matrix4x4::Rotation() const
{
    Vector3 right = Column3(*this, 0).Normalized();
    Vector3 up = Column3(*this, 1).Normalized();
    Vector3 forward = Column3(*this, 2).Normalized();
    // A quaternion cannot hold a mirror. Flipping the x axis matches the sign LossyScale puts on
    // x, so the two results together still rebuild the matrix.
    if (Determinant3x3(*this) < 0.0f) {
        right = -right;
    }
    // A zero scale on one axis loses that column; the other two still fix the rotation.
    if (forward.SqrMagnitude() == 0.0f) {
        // The operands in all three repairs follow the cyclic order right, up, forward; swapping a
        // pair would produce a mirrored basis.
        forward = Vector3::Cross(right, up).Normalized();
    } else if (up.SqrMagnitude() == 0.0f) {
        up = Vector3::Cross(forward, right).Normalized();
    } else if (right.SqrMagnitude() == 0.0f) {
        right = Vector3::Cross(up, forward).Normalized();
    }
    // With two columns lost, the cross product above is zero too, and no unique rotation is left
    // to recover.
    if (right.SqrMagnitude() == 0.0f || up.SqrMagnitude() == 0.0f || forward.SqrMagnitude() == 0.0f) {
        return Quaternion::Identity();
    }
    return Quaternion::FromAxes(right, up, forward);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    // The product goes into a separate matrix, so m = m * m still reads unchanged inputs.
    Matrix4x4 r = Matrix4x4::Zero();
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a(row, k) * b(k, col);
            }
            r(row, col) = sum;
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v)
{
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z + m(0, 3) * v.w,
            m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z + m(1, 3) * v.w,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z + m(2, 3) * v.w,
            m(3, 0) * v.x + m(3, 1) * v.y + m(3, 2) * v.z + m(3, 3) * v.w};
}

// Compares as floats, not bytes: 0 equals -0, and a matrix containing NaN differs from itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.elements[i] != b.elements[i]) {
            return false;
        }
    }
    return true;
}

} // namespace Engine
