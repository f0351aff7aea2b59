#include "platform/spline/Spline.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

namespace Engine {
namespace {

// Sub-steps per span in the distance table; each is measured by Gauss-Legendre quadrature and inverted
// by a fitted quintic, checked against the quadrature where the table is built.
constexpr int StepsPerSpan = 8;
// A sample this many sub-steps ahead of the last one is found by walking there.
constexpr std::size_t NearbySteps = 4;
constexpr float Alpha = 0.5f;
// A fitted sub-step is used as it is when its error stays within this share of the sub-step's length.
constexpr double FitTolerance = 1e-6;

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr std::array<double, 5> GaussNodes = {0.0, -0.5384693101056831, 0.5384693101056831,
                                              -0.9061798459386640, 0.9061798459386640};
constexpr std::array<double, 5> GaussWeights = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                                0.2369268850561891, 0.2369268850561891};

template <class Span> double ArcLength(const Span& span, float from, float to)
{
    const double half = 0.5 * (static_cast<double>(to) - from);
    const double mid = 0.5 * (static_cast<double>(to) + from);
    double sum = 0;
    for (std::size_t i = 0; i < GaussNodes.size(); ++i) {
        sum += GaussWeights[i] * span.Tangent(static_cast<float>(mid + half * GaussNodes[i])).Magnitude();
    }
    return sum * half;
}

float Knot(Vector3 from, Vector3 to)
{
    // Coincident neighbours only occur through the mirrored end points; keep the division finite.
    return std::max(std::pow(Vector3::Distance(from, to), Alpha), 1e-6f);
}

std::vector<Vector3> DistinctPoints(const std::vector<Vector3>& nodes, bool closed)
{
    std::vector<Vector3> points;
    points.reserve(nodes.size());
    for (Vector3 node : nodes) {
        if (points.empty() || Vector3::Distance(points.back(), node) > 1e-6f) {
            points.push_back(node);
        }
    }
    if (closed && points.size() > 1 && Vector3::Distance(points.front(), points.back()) <= 1e-6f) {
        points.pop_back();
    }
    return points;
}

/// The quintic w(t) through w(0) = 0 and w(1) = 1 with the given first and second derivatives at both ends
/// (a quintic Hermite span), as its coefficients of t to t^5.
std::array<double, 5> Fit(double slope0, double slope1, double curve0, double curve1)
{
    return {slope0, 0.5 * curve0, 10.0 - 6.0 * slope0 - 4.0 * slope1 - 1.5 * curve0 + 0.5 * curve1,
            -15.0 + 8.0 * slope0 + 7.0 * slope1 + 1.5 * curve0 - curve1,
            6.0 - 3.0 * slope0 - 3.0 * slope1 - 0.5 * curve0 + 0.5 * curve1};
}

double Evaluate(const double (&c)[5], double t)
{
    return t * (c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * c[4]))));
}

/// The parameter's share of a sub-step from `from` to `to` as a function of the share of its length:
/// matched in value, slope and curvature at both ends, where the speed gives them exactly.
template <class Span, class Inverse> Inverse Invert(const Span& span, float from, float to, double length)
{
    Inverse inverse{{1.0, 0.0, 0.0, 0.0, 0.0}, true};
    const double width = static_cast<double>(to) - from;
    std::array<double, 2> slopes{}, curves{};
    for (int end = 0; end < 2; ++end) {
        const float u = end == 0 ? from : to;
        const Vector3 velocity = span.Tangent(u);
        const Vector3 acceleration = span.c * 2.0f + span.d * (6.0f * u);
        const double speed = velocity.Magnitude();
        if (!(length > 0.0) || speed < 1e-9 * length / width) {
            return inverse;
        }
        // du/ds = 1 / |p'|, d2u/ds2 = -(p'.p'') / |p'|^4, scaled to shares of the sub-step.
        slopes[end] = length / (width * speed);
        curves[end] =
            -length * length / width * Vector3::Dot(velocity, acceleration) / (speed * speed * speed * speed);
    }
    const std::array<double, 5> c = Fit(slopes[0], slopes[1], curves[0], curves[1]);
    std::copy(c.begin(), c.end(), inverse.c);
    // Where the fit already lands within the samples' tolerance, a sample needs no step on the curve.
    inverse.refine = false;
    for (const double t : {0.25, 0.5, 0.75}) {
        const double w = Evaluate(inverse.c, t);
        const float u = from + static_cast<float>(w * width);
        if (!(w >= 0.0 && w <= 1.0) ||
            std::abs(ArcLength(span, from, u) - t * length) > FitTolerance * length) {
            inverse.refine = true;
            break;
        }
    }
    return inverse;
}

} // namespace

void Spline::Rebuild() const
{
    table_ = Table{};
    table_.nodeCount = nodes.size();
    table_.closed = closed;
    table_.up = up;
    table_.built = true;

    const std::vector<Vector3> points = DistinctPoints(nodes, closed);
    const std::size_t n = points.size();
    if (n == 0) {
        return;
    }
    table_.hasPoint = true;
    table_.single = points.front();
    if (n == 1) {
        return;
    }
    const bool loop = closed && n > 1;
    const std::size_t spanCount = loop ? n : n - 1;
    auto point = [&](std::ptrdiff_t i) {
        const auto count = static_cast<std::ptrdiff_t>(n);
        if (loop) {
            return points[static_cast<std::size_t>(((i % count) + count) % count)];
        }
        // Open ends continue straight, mirroring the second node through the end one.
        if (i < 0) {
            return points[0] * 2.0f - points[1];
        }
        if (i >= count) {
            return points[n - 1] * 2.0f - points[n - 2];
        }
        return points[static_cast<std::size_t>(i)];
    };

    table_.spans.reserve(spanCount);
    table_.distances.reserve(spanCount * StepsPerSpan + 1);
    table_.inverses.reserve(spanCount * StepsPerSpan);
    table_.bends.reserve(spanCount);
    table_.distances.push_back(0.0);
    for (std::size_t s = 0; s < spanCount; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        const Vector3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
        const float k01 = Knot(p0, p1), k12 = Knot(p1, p2), k23 = Knot(p2, p3);
        // The non-uniform Catmull-Rom span as a cubic Hermite span with tangents scaled to u = 0..1.
        const Vector3 m1 = ((p1 - p0) / k01 - (p2 - p0) / (k01 + k12) + (p2 - p1) / k12) * k12;
        const Vector3 m2 = ((p2 - p1) / k12 - (p3 - p1) / (k12 + k23) + (p3 - p2) / k23) * k12;
        const Span span{p1, m1, p1 * -3.0f + p2 * 3.0f - m1 * 2.0f - m2, p1 * 2.0f - p2 * 2.0f + m1 + m2};
        table_.spans.push_back(span);
        table_.bends.push_back(2.0 * span.c.Magnitude() + 6.0 * span.d.Magnitude());
        for (int step = 0; step < StepsPerSpan; ++step) {
            const float from = static_cast<float>(step) / StepsPerSpan;
            const float to = static_cast<float>(step + 1) / StepsPerSpan;
            const double start = table_.distances.back();
            table_.distances.push_back(start + ArcLength(span, from, to));
            table_.inverses.push_back(Invert<Span, Inverse>(span, from, to, table_.distances.back() - start));
        }
    }
}

std::optional<FieldProblem> Spline::Validate() const
{
    if (nodes.empty()) {
        return FieldProblem{"nodes", "a curve needs at least one node to be sampled"};
    }
    // Nodes far enough apart overflow the measure, and a curve of no length can be sampled nowhere.
    if (!std::isfinite(Length())) {
        return FieldProblem{"nodes", "the curve is too long to be measured: its nodes lie too far apart"};
    }
    return std::nullopt;
}

void Spline::EnsureTable() const
{
    if (!table_.built || table_.nodeCount != nodes.size() || table_.closed != closed || table_.up != up) {
        Rebuild();
    }
}

float Spline::Length() const
{
    EnsureTable();
    return TableLength();
}

float Spline::TableLength() const
{
    return static_cast<float>(table_.distances.empty() ? 0.0 : table_.distances.back());
}

void Spline::CheckDistance(float distance) const
{
    if (!table_.hasPoint) {
        throw ArgumentError(fmt::format("The curve '{}' has no nodes to sample.", gameObject().Name()));
    }
    const float length = TableLength();
    if (!(distance >= 0.0f && distance <= length)) {
        throw ArgumentError(fmt::format("Distance {} is outside the curve '{}' (0 to {}).", distance,
                                        gameObject().Name(), length));
    }
}

void Spline::Locate(float distance, Cursor& cursor, std::size_t& span, float& u) const
{
    const auto& distances = table_.distances;
    const double wantedDistance = distance;
    // The sub-step whose range holds the distance: the last entry at or below it. Riders ask for
    // distances close to the last one, so the last sub-step and the next are tried before a search.
    // Either way finds the same entry: the cursor only saves time.
    std::size_t step = std::min(cursor.step, distances.size() - 1);
    const std::size_t ahead = std::min(step + NearbySteps, distances.size() - 1);
    if (step + 1 < distances.size() && distances[step] <= wantedDistance &&
        wantedDistance < distances[ahead]) {
        while (distances[step + 1] <= wantedDistance) {
            ++step;
        }
    } else {
        auto above = std::upper_bound(distances.begin(), distances.end(), wantedDistance);
        step = static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - distances.begin() - 1, 0));
        step = std::min(step, distances.size() - 2);
    }
    cursor.step = step;
    span = step / StepsPerSpan;
    const float from = static_cast<float>(step % StepsPerSpan) / StepsPerSpan;
    const float to = from + 1.0f / StepsPerSpan;
    const double wanted = distance - distances[step];
    const double stepLength = distances[step + 1] - distances[step];
    if (stepLength <= 0.0) {
        u = from;
        return;
    }
    const Inverse& inverse = table_.inverses[step];
    u = from + static_cast<float>(Evaluate(inverse.c, wanted / stepLength)) * (to - from);
    if (!inverse.refine) [[likely]] {
        return;
    }
    // Newton steps on "arc length from `from` to u equals wanted": the speed is the derivative.
    // The guess is already close, so one or two steps reach a millionth of the sub-step.
    const Span& cubic = table_.spans[span];
    const double tolerance = stepLength * 1e-6;
    // After a step of du, the error left is at most half the speed's rate of change times du squared.
    // Once that bound is well inside the tolerance, the check at the new point would pass: skip it.
    const double bend = table_.bends[span];
    for (int i = 0; i < 3; ++i) {
        const double error = ArcLength(cubic, from, u) - wanted;
        const float speed = cubic.Tangent(u).Magnitude();
        if (std::abs(error) <= tolerance || speed <= 1e-12f) {
            break;
        }
        const double du = error / speed;
        const float next = u - static_cast<float>(du);
        u = std::clamp(next, from, to);
        if (u == next && 0.5 * bend * du * du <= 0.1 * tolerance) {
            break;
        }
    }
}

Spline::LocalPoint Spline::LocalAt(float distance, Cursor& cursor) const
{
    EnsureTable();
    CheckDistance(distance);
    if (table_.spans.empty()) {
        return {table_.single, Vector3::Forward()};
    }
    std::size_t span = 0;
    float u = 0;
    Locate(distance, cursor, span, u);
    const Span& cubic = table_.spans[span];
    Vector3 forward = cubic.Tangent(u);
    if (forward.SqrMagnitude() < 1e-12f) {
        forward = cubic.At(1.0f) - cubic.At(0.0f);
    }
    return {cubic.At(u), forward};
}

SplineSample Spline::SampleLocal(float distance) const
{
    const LocalPoint local = LocalAt(distance, table_.last);
    return {local.location, Quaternion::LookRotation(local.forward, up)};
}

Vector3 Spline::Point(float distance) const
{
    return transform().LocalToWorldMatrix().MultiplyPoint3x4(LocalAt(distance, table_.last).location);
}

SplineSample Spline::ToWorld(const LocalPoint& local) const
{
    const Matrix4x4& toWorld = transform().LocalToWorldMatrix();
    return {toWorld.MultiplyPoint3x4(local.location),
            Quaternion::LookRotation(toWorld.MultiplyVector(local.forward), toWorld.MultiplyVector(up))};
}

SplineSample Spline::Sample(float distance) const
{
    return ToWorld(LocalAt(distance, table_.last));
}

SplineSample Spline::Sample(float distance, Cursor& cursor) const
{
    return ToWorld(LocalAt(distance, cursor));
}

} // namespace Engine

SPLITRAIL_COMPONENT(Engine::Spline)
