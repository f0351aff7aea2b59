/// @struct Engine::PrimitiveMesh
/// The geometry of the built-in meshes, generated once on the CPU: unit size around the origin like the
/// engine's primitives (cube 1 x 1 x 1, sphere of diameter 1, cylinder and capsule 2 high and 1 across
/// along Y, plane 10 x 10 on XZ facing +Y). Triangles are clockwise seen from outside, the front-face
/// rule of the engine's left-handed space; normals are unit length and point outwards. The round shapes
/// come at any detail: `segments` around their axis (their half spheres get a quarter as many rings).
#pragma once

#include "platform/math/Vector3.hpp"
#include "platform/render/PrimitiveType.hpp"

#include <cstdint>
#include <vector>

namespace Engine {

/// One vertex of a built-in mesh.
struct MeshVertex {
    /// Object-space position.
    Vector3 position;
    /// Object-space unit normal.
    Vector3 normal;
};

struct PrimitiveMesh {
    /// The vertices, three per triangle.
    std::vector<MeshVertex> vertices;
    /// Three per triangle, into vertices.
    std::vector<std::uint32_t> indices;

    /// The finest detail, that of the shapes seen up close.
    static constexpr int FullSegments = 32;

    /// segments: a multiple of 4, at least 4; the cube and the plane have no other detail.
    static PrimitiveMesh Build(PrimitiveType type, int segments = FullSegments);
};

} // namespace Engine
