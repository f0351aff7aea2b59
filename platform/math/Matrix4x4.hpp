/// @struct Engine::Matrix4x4
/// A 4x4 transform of 32-bit floats, stored column-major (element (row, col) at [col * 4 + row]) and
/// applied to column vectors: (a * b) * p == a * (b * p). Default-constructed it is the identity.
/// Perspective keeps the left-handed view space (camera at the origin looking down +Z, +Y up) and maps
/// it to OpenGL clip space: x, y and depth each -1..1 after the divide, near at -1, far at +1.
#pragma once

#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/math/Vector4.hpp"

namespace Engine {

struct Matrix4x4 {
    /// Elements in column-major order.
    float elements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// Element at row, col (0..3 each).
    constexpr float& operator()(int row, int col) { return elements[col * 4 + row]; }
    /// The element at row, col.
    constexpr float operator()(int row, int col) const { return elements[col * 4 + row]; }

    /// The identity.
    static constexpr Matrix4x4 Identity() { return {}; }
    /// All zeros.
    static constexpr Matrix4x4 Zero()
    {
        Matrix4x4 m;
        for (float& e : m.elements) {
            e = 0.0f;
        }
        return m;
    }
    /// Scales, then rotates, then translates: T * R * S.
    static Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);
    /// A translation.
    static Matrix4x4 Translate(Vector3 translation);
    /// A rotation.
    static Matrix4x4 Rotate(Quaternion rotation);
    /// A scale.
    static Matrix4x4 Scale(Vector3 scale);
    /// Projection of a vertical field of view in degrees; aspect is width / height.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);

    /// A column.
    Vector4 GetColumn(int col) const;
    /// A row.
    Vector4 GetRow(int row) const;
    /// Sets a column.
    void SetColumn(int col, Vector4 v);
    /// Sets a row.
    void SetRow(int row, Vector4 v);

    /// Full projective transform of a point, divided by the resulting w.
    Vector3 MultiplyPoint(Vector3 point) const;
    /// Affine transform of a point (the bottom row is taken as 0 0 0 1).
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    /// Transforms a direction: rotation and scale only.
    Vector3 MultiplyVector(Vector3 vector) const;

    /// The determinant.
    float Determinant() const;
    /// The general inverse; a singular matrix gives the zero matrix.
    Matrix4x4 Inverse() const;
    /// The transpose.
    Matrix4x4 Transpose() const;

    /// The translation column.
    Vector3 GetPosition() const { return {elements[12], elements[13], elements[14]}; }
    /// Lengths of the first three columns; x turns negative when the matrix mirrors.
    Vector3 LossyScale() const;
    /// The rotation of a TRS matrix, its scale divided out.
    Quaternion Rotation() const;
};

/// The product a × b.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
/// The matrix applied to v.
Vector4 operator*(const Matrix4x4& m, Vector4 v);
/// Exact element-wise equality.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
/// Not equal element by element.
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b)
{
    return !(a == b);
}

} // namespace Engine
