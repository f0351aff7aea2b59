/*
 * Builds each primitive mesh at several levels of detail and measures it against exact geometry.
 * Every pair of a shape from Shapes and a count from Details runs through both parameterised
 * tests: one compares the bounding box, the other the winding, the normals and the enclosed
 * volume. A separate test compares index counts between details, so it needs no expected values.
 */
#include "host/gl/PrimitiveMesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace Engine;

namespace {

struct Expected {
    PrimitiveType type;
    Vector3 min;
    Vector3 max;
    /// Enclosed volume for closed shapes, 0 for the open plane.
    float volume;
};

constexpr float Pi = 3.14159265f;

const Expected Shapes[] = {
    {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f},
    {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Pi / 6},
    {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, Pi * 0.25f + Pi / 6},
    {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, Pi * 0.25f * 2},
    {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, 0},
};

// Every detail the renderer draws.
constexpr int Details[] = {PrimitiveMesh::FullSegments, 24, 16, 12, 8};

class PrimitiveMeshTest : public ::testing::TestWithParam<std::tuple<Expected, int>> {};

TEST_P(PrimitiveMeshTest, HasTheSizeOfTheBuiltInPrimitive)
{
    const auto& [expected, segments] = GetParam();
    const PrimitiveMesh mesh = PrimitiveMesh::Build(expected.type, segments);
    // The bounds start from the first vertex, so an empty mesh must end the test here.
    ASSERT_FALSE(mesh.vertices.empty());
    Vector3 min = mesh.vertices[0].position, max = min;
    for (const MeshVertex& v : mesh.vertices) {
        min = Vector3::Min(min, v.position);
        max = Vector3::Max(max, v.position);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(min[axis], expected.min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(max[axis], expected.max[axis], 1e-4f) << "axis " << axis;
    }
}

TEST_P(PrimitiveMeshTest, TrianglesAreClockwiseFromOutsideWithOutwardUnitNormals)
{
    const auto& [expected, segments] = GetParam();
    const PrimitiveMesh mesh = PrimitiveMesh::Build(expected.type, segments);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
    }
    // In the engine's left-handed space, cross(b - a, c - a) leaves a clockwise face on its front side;
    // summed over a closed surface, the signed volume is then the enclosed one.
    float volume = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        // Summed corner normals also serve curved shapes, whose corners point different ways. A
        // triangle without area has a zero cross product and fails too.
        EXPECT_GT(Vector3::Dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
        // Signed volume of the tetrahedron between the origin and the triangle; for the plane each
        // term is 0, as it lies at y = 0.
        volume += Vector3::Dot(a.position, Vector3::Cross(b.position, c.position)) / 6;
    }
    // Corners on the true surface: what the faces cut off shrinks with the square of the angle they span.
    const float step = Pi / static_cast<float>(segments);
    EXPECT_LT(volume, expected.volume + 1e-4f);
    // With 8 segments step is about 0.393, so 2 * step * step is 0.31 and at least 69 percent of
    // the volume must remain; with 24 it is about 97 percent.
    EXPECT_GT(volume, expected.volume * (1 - 2 * step * step) - 1e-4f);
}

TEST(PrimitiveMeshDetail, RoundShapesGetFewerTrianglesAtLowerDetail)
{
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        std::size_t finer = PrimitiveMesh::Build(type).indices.size();
        // Each count is compared with the one before it, so the triangles must drop at every step.
        for (int segments : {24, 16, 12, 8, 4}) {
            const std::size_t coarser = PrimitiveMesh::Build(type, segments).indices.size();
            EXPECT_LT(coarser, finer) << "type " << static_cast<int>(type) << ", " << segments << " segments";
            finer = coarser;
        }
    }
    for (PrimitiveType type : {PrimitiveType::Cube, PrimitiveType::Plane}) {
        EXPECT_EQ(PrimitiveMesh::Build(type, 8).indices, PrimitiveMesh::Build(type).indices);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Combine(::testing::ValuesIn(Shapes), ::testing::ValuesIn(Details)));

} // namespace
