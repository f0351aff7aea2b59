/*
 * Decides whether two placed shapes meet. Test first compares their bounds, then picks one of
 * three routes: two boxes go to the separating axis test, a box and a round shape to a segment-box
 * distance in the box's frame, and two round shapes to a segment-segment distance. Distances stay
 * squared throughout and are compared with squared radii, so no square root is needed.
 */
#include "platform/physics/Overlap.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine::Overlap {
namespace {

constexpr float Tiny = 1e-12f;

Vector3 ToBoxSpace(const WorldShape& box, Vector3 point)
{
    const Vector3 d = point - box.center;
    // The axes are unit length and perpendicular, so distances measured in box space equal those
    // in the world.
    return {Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]), Vector3::Dot(d, box.axes[2])};
}

bool BoxRound(const WorldShape& box, const WorldShape& round)
{
    const float distance = SegmentBoxSqrDistance(ToBoxSpace(box, round.segmentStart),
                                                 ToBoxSpace(box, round.segmentEnd), box.halfExtents);
    return distance <= round.radius * round.radius;
}

} // namespace

float PointSegmentSqrDistance(Vector3 point, Vector3 start, Vector3 end)
{
    const Vector3 d = end - start;
    const float length = d.SqrMagnitude();
    // t is the projection onto the segment, held to its ends. A segment of almost no length counts
    // as its start point, which avoids dividing by zero.
    const float t = length > Tiny ? std::clamp(Vector3::Dot(point - start, d) / length, 0.0f, 1.0f) : 0.0f;
    return (start + d * t - point).SqrMagnitude();
}

float SegmentSegmentSqrDistance(Vector3 startA, Vector3 endA, Vector3 startB, Vector3 endB)
{
    // Closest points start + s * dA and start + t * dB, minimising over the unit square in (s, t).
    const Vector3 dA = endA - startA;
    const Vector3 dB = endB - startB;
    const Vector3 r = startA - startB;
    const float a = dA.SqrMagnitude();
    const float e = dB.SqrMagnitude();
    const float f = Vector3::Dot(dB, r);
    float s = 0;
    float t = 0;
    // Segments shorter than the threshold are treated as points, so each division below has a
    // divisor that is not near zero.
    if (a <= Tiny && e <= Tiny) {
        return r.SqrMagnitude();
    }
    if (a <= Tiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Vector3::Dot(dA, r);
        if (e <= Tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Vector3::Dot(dA, dB);
            const float denominator = a * e - b * b;
            // Parallel segments: any s works, take the start and let the clamp below find t.
            s = denominator > Tiny * a * e ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            // This is the best t for the chosen s. If it falls outside 0 to 1 it is set to the
            // nearer end, and s must then be solved again for that end point.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return (startA + dA * s - (startB + dB * t)).SqrMagnitude();
}

float PointBoxSqrDistance(Vector3 point, Vector3 halfExtents)
{
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        // An axis on which the point lies within the box adds nothing, so a point inside gives 0.
        // For half extents of 1, the point (3, 2, 0) gives 4 + 1 = 5.
        const float outside = std::max(std::fabs(point[i]) - halfExtents[i], 0.0f);
        sum += outside * outside;
    }
    return sum;
}

float SegmentBoxSqrDistance(Vector3 start, Vector3 end, Vector3 halfExtents)
{
    // The squared distance along the segment is convex and, between the points where the segment crosses
    // a face plane, a quadratic in t: minimise each piece exactly.
    const Vector3 d = end - start;
    // Room for both ends and two face planes on each of three axes: 2 + 3 * 2 = 8.
    std::array<float, 8> cuts{};
    int count = 0;
    cuts[count++] = 0.0f;
    cuts[count++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) <= Tiny) {
            // Motion along this axis is too small to divide by, so its planes add no cuts.
            continue;
        }
        for (const float plane : {-halfExtents[i], halfExtents[i]}) {
            const float t = (plane - start[i]) / d[i];
            if (t > 0.0f && t < 1.0f) {
                cuts[count++] = t;
            }
        }
    }
    std::sort(cuts.begin(), cuts.begin() + count);
    float best = PointBoxSqrDistance(start, halfExtents);
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = cuts[k];
        const float t1 = cuts[k + 1];
        // No face plane is crossed within a piece, so its middle tells which axes are outside the
        // box, and on which side, for the whole piece.
        const float middle = 0.5f * (t0 + t1);
        float qa = 0;
        float qb = 0;
        float qc = 0;
        for (int i = 0; i < 3; ++i) {
            const float at = start[i] + d[i] * middle;
            if (at >= -halfExtents[i] && at <= halfExtents[i]) {
                continue;
            }
            const float offset = start[i] - (at > 0 ? halfExtents[i] : -halfExtents[i]);
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * offset;
            qc += offset * offset;
        }
        // The lowest point of the quadratic, held to the piece. From (-3, 2, 0) to (3, 2, 0) with
        // half extents 1, the first piece ends at t = 1/3 and has qa = 36, qb = -24, qc = 5: t =
        // 24 / 72 = 1/3 and the squared distance is 1.
        const float t = qa > Tiny ? std::clamp(-qb / (2.0f * qa), t0, t1) : t0;
        best = std::min(best, std::max((qa * t + qb) * t + qc, 0.0f));
    }
    return best;
}

bool BoxBox(const WorldShape& a, const WorldShape& b)
{
    // Rotation of b in a's frame; the small addition keeps near-parallel edge axes from a zero cross
    // product that would report a false separation.
    constexpr float Parallel = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + Parallel;
        }
    }
    const Vector3 offset = b.center - a.center;
    const float t[3] = {Vector3::Dot(offset, a.axes[0]), Vector3::Dot(offset, a.axes[1]),
                        Vector3::Dot(offset, a.axes[2])};
    const Vector3& ea = a.halfExtents;
    const Vector3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb.x * absR[i][0] + eb.y * absR[i][1] + eb.z * absR[i][2];
        // The boxes are apart on an axis when their centres are further apart than both reaches
        // together. The strict comparison lets touching faces count: with half lengths of 0.5,
        // aligned boxes 1.0 apart still overlap.
        if (std::fabs(t[i]) > ea[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea.x * absR[0][j] + ea.y * absR[1][j] + ea.z * absR[2][j];
        // t is held in a's frame, so it is projected onto b's axis through the rotation.
        const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(along) > ra + eb[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The axis is the cross product of a's edge i and b's edge j. It is not normalised,
            // because its length scales the distance and both reaches alike.
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

bool Test(const WorldShape& a, const WorldShape& b)
{
    if (!a.bounds.Overlaps(b.bounds)) {
        return false;
    }
    const bool boxA = a.kind == ShapeKind::Box;
    const bool boxB = b.kind == ShapeKind::Box;
    if (boxA && boxB) {
        return BoxBox(a, b);
    }
    if (boxA) {
        return BoxRound(a, b);
    }
    if (boxB) {
        // The arguments are swapped because BoxRound needs the box first; the answer does not
        // depend on the order.
        return BoxRound(b, a);
    }
    // Both shapes are round here, and they meet when their segments come within the sum of the
    // radii.
    const float reach = a.radius + b.radius;
    return SegmentSegmentSqrDistance(a.segmentStart, a.segmentEnd, b.segmentStart, b.segmentEnd) <=
           reach * reach;
}

} // namespace Engine::Overlap
