/// @namespace Engine::MeshFile
/// Mesh resources: glTF 2.0 files under assets/, text (.gltf, its buffers embedded as data: URIs) or binary
/// (.glb). Every triangle primitive of every mesh is read: positions, normals (made from the faces when the
/// file has none) and vertex colours (COLOR_0, float or normalised integers), each multiplied by its
/// material's base colour factor, so one file carries several meshes and materials. Textures are not read.
/// Outside files are never opened: a buffer must be inside the file.
///
/// A scene file names the whole file as one mesh, {"resource": "meshes/RunnerBody.glb"} (its nodes placed
/// by their transforms); Instantiate() keeps the node tree instead, one child object per node, so that
/// named parts stay objects a game can find. A file that does not describe a mesh is refused with one line
/// that says where: "meshes[0].primitives[1]: index 9 of 8 vertices".
#pragma once

#include "platform/math/Quaternion.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/render/Mesh.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;
class Material;
class Transform;

namespace MeshFile {

/// One mesh of a file: all its primitives together, in this engine's frame.
struct Part {
    /// The file's name for it, else "Mesh<index>".
    std::string name;
    /// The corners, colours already multiplied by their material's base colour.
    std::vector<MeshVertexData> vertices;
    /// Three per triangle, into vertices.
    std::vector<std::uint32_t> indices;
};

/// One node of a file's tree, its transform relative to its parent's.
struct Node {
    /// The file's name for it, else "Node<index>".
    std::string name;
    /// Local position.
    Vector3 position{};
    /// Local rotation.
    Quaternion rotation = Quaternion::Identity();
    /// Local scale.
    Vector3 scale{1, 1, 1};
    /// Into Model::meshes; -1 for a node without a mesh.
    int mesh = -1;
    /// In the file's order.
    std::vector<Node> children;
};

/// What a file holds: its meshes and the tree of nodes that places them.
struct Model {
    /// In the file's order.
    std::vector<Part> meshes;
    /// The default scene's root nodes (else the first scene's, else every node that is no child).
    std::vector<Node> roots;
};

/// Reads the bytes of a .gltf or .glb file; throws FormatError with the located reason.
Model Read(std::string_view bytes);

/// The resource as one mesh, named after the file; kept in the AssetStore. Throws FormatError.
Mesh& Load(std::string_view resourceName);

/// The resource's node tree as child objects of `parent` in its scene, each named after its node, placed
/// by its transform, and drawn with `material` where the node has a mesh; returns the first root's object.
/// Throws FormatError for a refused file or one without nodes.
GameObject& Instantiate(std::string_view resourceName, Transform& parent, Material* material = nullptr);

} // namespace MeshFile
} // namespace Engine
