// The geometry of the built-in meshes, generated once on the CPU: unit size around the origin like the
// engine's primitives (cube 1 x 1 x 1, sphere of diameter 1, cylinder and capsule 2 high and 1 across
// along Y, plane 10 x 10 on XZ facing +Y). Triangles are clockwise seen from outside, the front-face
// rule of the engine's left-handed space; normals are unit length and point outwards.
#pragma once

#include "platform/math/Vector3.hpp"
#include "platform/render/PrimitiveType.hpp"

#include <cstdint>
#include <vector>

namespace Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    /// Three per triangle, into vertices.
    std::vector<std::uint32_t> indices;

    static PrimitiveMesh Build(PrimitiveType type);
};

} // namespace Engine
