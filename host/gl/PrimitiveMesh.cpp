#include "host/gl/PrimitiveMesh.hpp"

#include "platform/math/Mathf.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

// One ring of a surface of revolution around Y: its radius, height and the normal's radial and Y parts.
struct Ring {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

class Builder {
public:
    Builder(PrimitiveMesh& mesh, int segments) : mesh_(mesh), segments_(segments) {}

    std::uint32_t Vertex(Vector3 position, Vector3 normal)
    {
        mesh_.vertices.push_back({position, normal.Normalized()});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }

    // Orders the corners so the triangle is clockwise seen from the side its normals face; a triangle
    // without area (at a pole) is left out.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const auto& v = mesh_.vertices;
        const Vector3 face = Vector3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (face.SqrMagnitude() < 1e-12f) {
            return;
        }
        const Vector3 outward = v[a].normal + v[b].normal + v[c].normal;
        if (Vector3::Dot(face, outward) < 0) {
            std::swap(b, c);
        }
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    void Lathe(const std::vector<Ring>& rings)
    {
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (const Ring& ring : rings) {
            for (int s = 0; s <= segments_; ++s) {
                const float angle = 2 * Mathf::Pi * static_cast<float>(s) / static_cast<float>(segments_);
                const float c = std::cos(angle), sn = std::sin(angle);
                Vertex({ring.radius * c, ring.y, ring.radius * sn},
                       {ring.normalRadial * c, ring.normalY, ring.normalRadial * sn});
            }
        }
        const auto segments = static_cast<std::uint32_t>(segments_);
        const std::uint32_t stride = segments + 1;
        for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
            for (std::uint32_t s = 0; s < segments; ++s) {
                const std::uint32_t base = first + r * stride + s;
                Quad(base, base + 1, base + stride + 1, base + stride);
            }
        }
    }

    void Disc(float radius, float y, float normalY)
    {
        const std::uint32_t centre = Vertex({0, y, 0}, {0, normalY, 0});
        for (int s = 0; s <= segments_; ++s) {
            const float angle = 2 * Mathf::Pi * static_cast<float>(s) / static_cast<float>(segments_);
            Vertex({radius * std::cos(angle), y, radius * std::sin(angle)}, {0, normalY, 0});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments_); ++s) {
            Triangle(centre, centre + 1 + s, centre + 2 + s);
        }
    }

    /// Rings of a half sphere: its quarter turn cut as finely as the full turn around the axis.
    int HemisphereRings() const { return segments_ / 4; }

private:
    PrimitiveMesh& mesh_;
    int segments_;
};

// Rings of a half sphere centred at centreY: the lower one from its pole up to the equator, the upper one
// from the equator up to its pole.
void AddHemisphere(std::vector<Ring>& rings, int ringCount, float radius, float centreY, bool upper)
{
    const auto count = static_cast<float>(ringCount);
    for (int i = 0; i <= ringCount; ++i) {
        const float t = upper ? static_cast<float>(i) / count : static_cast<float>(i - ringCount) / count;
        const float latitude = t * Mathf::Pi * 0.5f;
        const float c = std::cos(latitude), s = std::sin(latitude);
        rings.push_back({radius * c, centreY + radius * s, c, s});
    }
}

void BuildCube(Builder& builder)
{
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3 u = axes[(axis + 1) % 3] * 0.5f;
        const Vector3 v = axes[(axis + 2) % 3] * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 normal = axes[axis] * side;
            const Vector3 centre = normal * 0.5f;
            builder.Quad(builder.Vertex(centre - u - v, normal), builder.Vertex(centre + u - v, normal),
                         builder.Vertex(centre + u + v, normal), builder.Vertex(centre - u + v, normal));
        }
    }
}

} // namespace

PrimitiveMesh PrimitiveMesh::Build(PrimitiveType type, int segments)
{
    PrimitiveMesh mesh;
    // Whole quarters keep the outermost points on the axes, so every detail has the same extent.
    Builder builder(mesh, std::max(4, segments / 4 * 4));
    const int rings = builder.HemisphereRings();
    std::vector<Ring> lathe;
    switch (type) {
    case PrimitiveType::Cube:
        BuildCube(builder);
        break;
    case PrimitiveType::Sphere:
        AddHemisphere(lathe, rings, 0.5f, 0, false);
        lathe.pop_back();
        AddHemisphere(lathe, rings, 0.5f, 0, true);
        builder.Lathe(lathe);
        break;
    case PrimitiveType::Capsule:
        // The two equators at different heights make the straight middle part.
        AddHemisphere(lathe, rings, 0.5f, -0.5f, false);
        AddHemisphere(lathe, rings, 0.5f, 0.5f, true);
        builder.Lathe(lathe);
        break;
    case PrimitiveType::Cylinder:
        builder.Lathe({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}});
        builder.Disc(0.5f, -1, -1);
        builder.Disc(0.5f, 1, 1);
        break;
    case PrimitiveType::Plane:
        builder.Quad(builder.Vertex({-5, 0, -5}, Vector3::Up()), builder.Vertex({5, 0, -5}, Vector3::Up()),
                     builder.Vertex({5, 0, 5}, Vector3::Up()), builder.Vertex({-5, 0, 5}, Vector3::Up()));
        break;
    }
    return mesh;
}

} // namespace Engine
