/*
 * Measures a mesh's radius and box once from its corners, hands the mesh to the asset store, and
 * registers the file loader that makes a mesh from a resource name.
 */
#include "platform/render/Mesh.hpp"

#include "platform/render/AssetStore.hpp"
#include "platform/render/MeshFile.hpp"
#include "platform/scene/ResourceTypes.hpp"

#include <algorithm>
#include <memory>
#include <utility>

namespace Engine {
namespace {

Object& LoadResource(std::string_view name)
{
    return MeshFile::Load(name);
}

[[maybe_unused]] const bool registered = ResourceTypes::Register<Mesh>(&LoadResource);

} // namespace

Mesh::Mesh(std::string name, std::vector<MeshVertexData> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices))
{
    SetName(std::move(name));
    // The box starts at a real corner, not at the zero default: corners at x 2 and 5 then give 2
    // to 5, not 0 to 5.
    if (!vertices_.empty()) {
        min_ = max_ = vertices_.front().position;
    }
    for (const MeshVertexData& vertex : vertices_) {
        radius_ = std::max(radius_, vertex.position.Magnitude());
        min_ = Vector3::Min(min_, vertex.position);
        max_ = Vector3::Max(max_, vertex.position);
    }
}

Mesh& Mesh::Create(std::string name, std::vector<MeshVertexData> vertices, std::vector<std::uint32_t> indices)
{
    return AssetStore::Current().Keep(
        std::unique_ptr<Mesh>(new Mesh(std::move(name), std::move(vertices), std::move(indices))));
}

} // namespace Engine
