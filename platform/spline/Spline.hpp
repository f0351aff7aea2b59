/// @class Engine::Spline
/// Spline: the curve component of a level, a smooth curve through its nodes (centripetal Catmull-Rom: it
/// passes through every node, without cusps or loops between them), sampled by distance along the curve.
/// Nodes and `up` are in the curve object's local space, lengths and distances in its local units; samples
/// are in world space. A rider that adds its own world offset from the curve object to each sample so
/// follows the curve's shape from where it was placed (levels start the curve at its object's origin).
/// An arc-length table, built on first use, makes a sample cost O(log nodes), and O(1) for a rider that
/// moves on from where it last sampled: riders that share a curve each keep a Cursor for that.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/spline/SplineSample.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace Engine {

class Spline final : public Component {
public:
    /// The curve's nodes, in local space.
    std::vector<Vector3> nodes;
    /// The curve's up direction: every sample's up leans toward it.
    Vector3 up = Vector3::Up();
    /// Runs on from the last node back to the first.
    bool closed = false;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("nodes", nodes);
        v("up", up);
        v("closed", closed);
        v.Transient("table", table_);
    }
    /// Scene loading refuses a curve that cannot be sampled: it needs a node.
    std::optional<FieldProblem> Validate() const;

    /// Where one rider last sampled the curve; a sample taken through it is the same as without.
    struct Cursor {
        /// The sampling step the rider was at.
        std::size_t step = 0;
    };

    /// Total length (0 with fewer than two distinct nodes).
    float Length() const;
    /// The point `distance` along the curve, in world space; outside 0..Length() throws ArgumentError.
    SplineSample Sample(float distance) const;
    /// The same, found from where `cursor` last was: cheap for a rider moving on a little at a time.
    SplineSample Sample(float distance, Cursor& cursor) const;
    /// Where Sample(distance) is, without turning its rotation: for walks that only measure.
    Vector3 Point(float distance) const;
    /// The same point in the curve object's local space.
    SplineSample SampleLocal(float distance) const;
    /// Rebuilds the table: needed after moving nodes in place (new counts, `closed`, `up` are noticed).
    void Rebuild() const;

private:
    /// One span between two nodes as a cubic in u = 0..1: p(u) = a + u (b + u (c + u d)).
    struct Span {
        Vector3 a, b, c, d;
        Vector3 At(float u) const { return a + (b + (c + d * u) * u) * u; }
        Vector3 Tangent(float u) const { return b + (c * 2.0f + d * (3.0f * u)) * u; }
    };

    /// The parameter within a sub-step (0..1) at a share t of its length: t (c1 + t (c2 + ... t c5)).
    /// `refine` marks the few sub-steps where the fit is not within tolerance: their samples go on to
    /// Newton steps on the curve itself.
    struct Inverse {
        /// The quintic's coefficients c1..c5.
        double c[5];
        /// Whether samples in this sub-step go on to Newton steps.
        bool refine;
    };

    /// A point of the curve in local space and the direction the curve runs there (not normalised).
    struct LocalPoint {
        Vector3 location;
        Vector3 forward;
    };

    void EnsureTable() const;
    /// Span and parameter at a distance already checked to lie within the curve.
    void Locate(float distance, Cursor& cursor, std::size_t& span, float& u) const;
    LocalPoint LocalAt(float distance, Cursor& cursor) const;
    SplineSample ToWorld(const LocalPoint& local) const;
    /// With the table up to date.
    void CheckDistance(float distance) const;
    float TableLength() const;

    /// Spans and the distance from the start at each sub-step, for the node count, `closed` and `up` kept.
    struct Table {
        std::vector<Span> spans;
        std::vector<double> distances;
        /// Per sub-step, where within it a share of its length lies, as a quintic in that share (see Fit).
        std::vector<Inverse> inverses;
        /// Per span, a bound on how fast its speed changes (the Newton steps of a sub-step that needs them).
        std::vector<double> bends;
        Vector3 single;
        bool hasPoint = false;
        bool built = false;
        std::size_t nodeCount = 0;
        bool closed = false;
        Vector3 up;
        /// Where the last sample without a cursor of its own fell.
        Cursor last;
    };
    mutable Table table_;
};

} // namespace Engine
