/// @class Engine::Mesh
/// Mesh: triangles loaded from a file (platform/render/MeshFile.hpp), each corner with a position, a
/// normal and a colour; an engine object kept in the runtime's AssetStore and shared by every MeshRenderer
/// that names it. A renderer multiplies the colours by its material's, so a white vertex takes the
/// material's colour and a coloured one (a face, a stripe) keeps its own hue under the look's tint.
#pragma once

#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// One corner of a mesh's triangles.
struct MeshVertexData {
    /// In the mesh's own frame.
    Vector3 position;
    /// Unit length, outwards.
    Vector3 normal;
    /// Multiplied by the material's colour; alpha too.
    Color color = Color::White();
};

class Mesh final : public Object {
public:
    /// A mesh of these triangles (three indices each, every one below the vertex count), in the AssetStore.
    static Mesh& Create(std::string name, std::vector<MeshVertexData> vertices,
                        std::vector<std::uint32_t> indices);

    /// The corners.
    const std::vector<MeshVertexData>& vertices() const { return vertices_; }
    /// Three per triangle, into vertices(), clockwise seen from the front (the engine's rule).
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    /// Of the sphere around the origin that holds every vertex.
    float Radius() const { return radius_; }
    /// The low corner of the smallest box around the vertices (zero for an empty mesh).
    Vector3 BoundsMin() const { return min_; }
    /// The high corner of that box.
    Vector3 BoundsMax() const { return max_; }

private:
    Mesh(std::string name, std::vector<MeshVertexData> vertices, std::vector<std::uint32_t> indices);

    std::vector<MeshVertexData> vertices_;
    std::vector<std::uint32_t> indices_;
    float radius_ = 0;
    Vector3 min_{};
    Vector3 max_{};
};

} // namespace Engine
