/*
 * Turns glTF bytes, JSON or binary, into a tree of nodes and parts in the engine's frame, and from
 * there into one flattened mesh or a tree of game objects. Read parses, checks and converts; Load
 * then bakes the node transforms into the vertices, while Instantiate makes one mesh per part and
 * lets object transforms place them. The change of handedness happens only in AddPrimitive and
 * ReadNode, so whatever follows Read works in engine space. A failed check throws through Refuse
 * before a mesh or object is created.
 */
#include "platform/render/MeshFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/math/Matrix4x4.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>

// The system's header-only glTF reader (its writer wants <fstream> declared first), on the JSON library we
// use; images are never decoded and no outside file is opened, so neither stb nor the file system is wanted.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

namespace Engine::MeshFile {
namespace {

// More would be a mistake in a file for a phone game, and a crafted count must not exhaust memory.
constexpr std::size_t MostVertices = 1u << 20;
// Bounds the recursion of ReadNode, and with it that of Place and Build, which walk the tree it
// returns. Roots have depth 0 and depth 64 still passes, so a chain may hold 65 nodes.
constexpr int DeepestNode = 64;

// Does not return, so the code after a check may rely on the condition it tested.
[[noreturn]] void Refuse(const std::string& reason)
{
    throw FormatError(reason);
}

// tinygltf reports several lines; the first says what is wrong, and a refusal is one line.
std::string FirstLine(const std::string& text)
{
    // Matches the library's own wording anywhere in the text, so it has to come before the cut to
    // one line.
    if (text.find("FS callback") != std::string::npos) {
        return "a buffer names an outside file: only data inside the file is read (a data: URI or the "
               ".glb's binary chunk)";
    }
    // Without a line break the whole text is kept, since find then gives npos. An empty text, or
    // one that starts with a break, falls back to the bare message.
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "not a glTF 2.0 file" : "not a glTF 2.0 file: " + line;
}

// One accessor's elements as floats, whatever their stored type.
class Reader {
public:
    // All bounds and type checks happen here, so Get and Index make none and their callers must
    // stay below Count() and Components(). The reader keeps a pointer into the model's buffer
    // rather than a copy: the model must outlive it and its buffers must not change.
    Reader(const tinygltf::Model& model, int index, const std::string& where, std::vector<int> types,
           std::vector<int> components)
        : where_(fmt::format("{}: accessors[{}]", where, index))
    {
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
            Refuse(fmt::format("{}: accessor {} does not exist", where, index));
        }
        const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
        if (accessor.sparse.isSparse) {
            Refuse(where_ + ": sparse accessors are not read");
        }
        if (std::find(types.begin(), types.end(), accessor.type) == types.end()) {
            Refuse(fmt::format("{}: element type {} is not one read here", where_, accessor.type));
        }
        if (std::find(components.begin(), components.end(), accessor.componentType) == components.end()) {
            Refuse(fmt::format("{}: component type {} is not one read here", where_, accessor.componentType));
        }
        if (accessor.bufferView < 0 ||
            static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
            Refuse(where_ + ": no buffer view");
        }
        const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
            Refuse(fmt::format("{}: buffer view {} has no buffer", where_, accessor.bufferView));
        }
        const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
        // The type lists were checked first, so both lookups get a type the caller named and give
        // a positive size.
        components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        componentSize_ =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
        componentType_ = accessor.componentType;
        normalized_ = accessor.normalized;
        const std::size_t element = static_cast<std::size_t>(components_ * componentSize_);
        // A stride of 0 means packed elements. Interleaved float positions and normals would have
        // a stride of 24 with an element of 12.
        stride_ = view.byteStride != 0 ? view.byteStride : element;
        count_ = accessor.count;
        if (stride_ < element) {
            Refuse(fmt::format("{}: a stride of {} bytes is shorter than an element of {}", where_, stride_,
                               element));
        }
        // Allows 3 * 2^20 = 3145728 elements, because an index list may be longer than the vertex
        // list it points into. AddPrimitive holds positions to the tighter vertex limit.
        if (count_ > MostVertices * 3) {
            Refuse(fmt::format("{}: {} elements are more than a mesh here may have", where_, count_));
        }
        // The last element needs no padding after it: 3 elements of 12 bytes at stride 24 and
        // offset 0 need 2 * 24 + 12 = 60 bytes, not 72. The case for zero keeps count_ - 1 from
        // wrapping round.
        const std::size_t need = count_ == 0 ? 0 : accessor.byteOffset + (count_ - 1) * stride_ + element;
        // The view has to lie inside its buffer before the accessor is measured against the view.
        // Its length is compared with what remains after the offset, since adding the two could
        // wrap round.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset ||
            need > view.byteLength) {
            Refuse(fmt::format(
                "{}: {} elements need {} bytes of buffer view {}, which holds {} of buffer {}'s {}", where_,
                count_, need, accessor.bufferView, view.byteLength, view.buffer, data.size()));
        }
        start_ = data.data() + view.byteOffset + accessor.byteOffset;
    }

    std::size_t Count() const { return count_; }
    int Components() const { return components_; }

    float Get(std::size_t element, int component) const
    {
        const unsigned char* at =
            start_ + element * stride_ + static_cast<std::size_t>(component * componentSize_);
        switch (componentType_) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float value;
            // Copied byte by byte, because the element may start at an address that is not aligned
            // for its type.
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // Normalized integers map their full range to 0..1, so a byte of 51 reads as 0.2;
            // others keep their number, 51.
            return normalized_ ? static_cast<float>(*at) / 255.0f : static_cast<float>(*at);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, at, sizeof value);
            return normalized_ ? static_cast<float>(value) / 65535.0f : static_cast<float>(value);
        }
        default:
            // The callers of Get admit only the three types above; 32-bit integers are admitted
            // for indices alone, which go through Index.
            return 0;
        }
    }

    // Stays in integers instead of using Get, because a float cannot hold every whole number above
    // 2^24 = 16777216 and a large index would turn into its neighbour.
    std::uint32_t Index(std::size_t element) const
    {
        const unsigned char* at = start_ + element * stride_;
        switch (componentType_) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *at;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        // Unsigned int is the one type left, as the index reader admits no others.
        default: {
            std::uint32_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        }
    }

    const std::string& Where() const { return where_; }

private:
    std::string where_;
    const unsigned char* start_ = nullptr;
    std::size_t count_ = 0;
    std::size_t stride_ = 0;
    int components_ = 0;
    int componentSize_ = 0;
    int componentType_ = 0;
    bool normalized_ = false;
};

// Gives the accessor index, or -1 when the primitive lacks the attribute; callers treat any
// negative value as absent.
int Attribute(const tinygltf::Primitive& primitive, const char* name)
{
    const auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
}

bool Finite(Vector3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A negative index means the primitive names no material, and white then leaves its vertex colours
// as they are. Of a material only the base colour factor is used, and its size is checked before
// the four reads.
Color BaseColor(const tinygltf::Model& model, int material, const std::string& where)
{
    if (material < 0) {
        return Color::White();
    }
    if (static_cast<std::size_t>(material) >= model.materials.size()) {
        Refuse(fmt::format("{}: material {} does not exist", where, material));
    }
    const std::vector<double>& factor =
        model.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorFactor;
    if (factor.size() != 4) {
        Refuse(fmt::format("materials[{}]: baseColorFactor has {} numbers, not 4", material, factor.size()));
    }
    return {static_cast<float>(factor[0]), static_cast<float>(factor[1]), static_cast<float>(factor[2]),
            static_cast<float>(factor[3])};
}

// Appends to whatever earlier primitives left in the part, so each step counts from `first` and
// `firstIndex`. Reading, index checks and face normals work in glTF's frame; the mirror comes last
// and covers only the new range. A refusal may leave the part half filled, but the exception
// discards it with the model.
void AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                  const std::string& where, Part& part)
{
    // tinygltf uses -1 for a mode left out, which glTF defines as triangles.
    if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES) {
        Refuse(fmt::format("{}: mode {} is not triangles (4)", where, primitive.mode));
    }
    const int positionIndex = Attribute(primitive, "POSITION");
    if (positionIndex < 0) {
        Refuse(where + ": no POSITION attribute");
    }
    const Reader positions(model, positionIndex, where, {TINYGLTF_TYPE_VEC3},
                           {TINYGLTF_COMPONENT_TYPE_FLOAT});
    const std::size_t first = part.vertices.size();
    // Compares with the room left: 1000000 vertices already in the part leave 48576. The
    // subtraction cannot wrap, because this check runs before each primitive adds its own.
    if (positions.Count() > MostVertices - first) {
        Refuse(fmt::format("{}: more than {} vertices", where, MostVertices));
    }
    const Color base = BaseColor(model, primitive.material, where);
    for (std::size_t i = 0; i < positions.Count(); ++i) {
        MeshVertexData vertex;
        vertex.position = {positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2)};
        if (!Finite(vertex.position)) {
            Refuse(fmt::format("{}: position {} is not a finite number", positions.Where(), i));
        }
        vertex.color = base;
        part.vertices.push_back(vertex);
    }
    // Attributes are matched to positions by element number, so the counts must agree before the
    // loops below write to part.vertices[first + i]; a longer list would run past the end.
    const auto sameCount = [&](const Reader& reader, const char* name) {
        if (reader.Count() != positions.Count()) {
            Refuse(fmt::format("{}: {} has {} elements for {} positions", where, name, reader.Count(),
                               positions.Count()));
        }
    };
    const int normalIndex = Attribute(primitive, "NORMAL");
    if (normalIndex >= 0) {
        const Reader normals(model, normalIndex, where, {TINYGLTF_TYPE_VEC3},
                             {TINYGLTF_COMPONENT_TYPE_FLOAT});
        sameCount(normals, "NORMAL");
        // Stored as read: length and finiteness are dealt with in the closing loop, together with
        // the computed normals.
        for (std::size_t i = 0; i < normals.Count(); ++i) {
            part.vertices[first + i].normal = {normals.Get(i, 0), normals.Get(i, 1), normals.Get(i, 2)};
        }
    }
    if (const int colorIndex = Attribute(primitive, "COLOR_0"); colorIndex >= 0) {
        const Reader colors(model, colorIndex, where, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                            {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
        sameCount(colors, "COLOR_0");
        for (std::size_t i = 0; i < colors.Count(); ++i) {
            Color& c = part.vertices[first + i].color;
            // The vertex colour multiplies the material's: a base red of 0.5 and a vertex red of
            // 0.8 store 0.4. Three-component colours have no alpha to read, so the factor 1 keeps
            // the base's alpha.
            c = {c.r * colors.Get(i, 0), c.g * colors.Get(i, 1), c.b * colors.Get(i, 2),
                 c.a * (colors.Components() == 4 ? colors.Get(i, 3) : 1.0f)};
        }
    }
    const std::size_t firstIndex = part.indices.size();
    if (primitive.indices >= 0) {
        const Reader indices(model, primitive.indices, where, {TINYGLTF_TYPE_SCALAR},
                             {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
        if (indices.Count() % 3 != 0) {
            Refuse(fmt::format("{}: {} indices are not whole triangles", where, indices.Count()));
        }
        for (std::size_t i = 0; i < indices.Count(); ++i) {
            const std::uint32_t index = indices.Index(i);
            // Compared with this primitive's own count before the shift. With `first` at 100 and
            // 24 positions, index 23 becomes 123, while 24 is refused instead of naming a corner
            // of another primitive.
            if (index >= positions.Count()) {
                Refuse(fmt::format("{}: index {} of {} vertices", where, index, positions.Count()));
            }
            part.indices.push_back(static_cast<std::uint32_t>(first) + index);
        }
    } else {
        // Without an index list each run of three positions is a triangle. Writing out the indices
        // gives the steps below and the later users of the part a single form to handle.
        if (positions.Count() % 3 != 0) {
            Refuse(fmt::format("{}: {} vertices are not whole triangles", where, positions.Count()));
        }
        for (std::size_t i = 0; i < positions.Count(); ++i) {
            part.indices.push_back(static_cast<std::uint32_t>(first + i));
        }
    }
    // Has to run before the mirror, while corner order and positions still agree. The cross
    // product is twice the triangle's area long, so legs of 2 and 3 weigh 6 and legs of 1 and 1
    // weigh 1. Only triangles that share an index are smoothed together; corners repeated as
    // separate vertices keep an edge.
    if (normalIndex < 0) {
        // Smooth normals from the faces: each corner gets the sum of its triangles' area-weighted normals.
        for (std::size_t i = firstIndex; i + 2 < part.indices.size(); i += 3) {
            MeshVertexData& a = part.vertices[part.indices[i]];
            MeshVertexData& b = part.vertices[part.indices[i + 1]];
            MeshVertexData& c = part.vertices[part.indices[i + 2]];
            const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
            a.normal += face;
            b.normal += face;
            c.normal += face;
        }
    }
    // glTF is right-handed, this engine left-handed, both with +Y up and +Z the asset's front: mirrored in
    // x, and the mirror turns the triangles' winding round.
    for (std::size_t i = first; i < part.vertices.size(); ++i) {
        MeshVertexData& vertex = part.vertices[i];
        Vector3& n = vertex.normal;
        // A normal too short to have a direction, as from a triangle without area, becomes
        // straight up. NaN fails the length comparison and infinity fails Finite, so both end
        // there too. Up has no x part, so the mirror leaves it alone.
        n = n.Magnitude() > 1e-12f && Finite(n) ? n.Normalized() : Vector3::Up();
        vertex.position.x = -vertex.position.x;
        n.x = -n.x;
    }
    // Corners 0, 1, 2 become 0, 2, 1. Starting at firstIndex matters, since a second swap would
    // undo that of an earlier primitive.
    for (std::size_t i = firstIndex; i + 2 < part.indices.size(); i += 3) {
        std::swap(part.indices[i + 1], part.indices[i + 2]);
    }
}

// Reads a node and its subtree depth first. `reached` is shared by all roots of one Read and is
// set before the children are visited, so both a loop such as 0 to 1 to 0 and a child with two
// parents stop at the second visit.
Node ReadNode(const tinygltf::Model& model, int index, std::vector<bool>& reached, int depth)
{
    if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) {
        Refuse(fmt::format("node {} does not exist", index));
    }
    const auto at = static_cast<std::size_t>(index);
    if (reached[at]) {
        Refuse(fmt::format("nodes[{}]: reached twice (a node has one parent and is no ancestor of itself)",
                           index));
    }
    if (depth > DeepestNode) {
        Refuse(fmt::format("nodes[{}]: deeper than {} levels", index, DeepestNode));
    }
    reached[at] = true;
    const tinygltf::Node& source = model.nodes[at];
    Node node;
    node.name = source.name.empty() ? fmt::format("Node{}", index) : source.name;
    // A negative index passes and stays in the node as "no mesh"; Place and Build test for it. An
    // index that passes also fits model.meshes, which holds one part for each mesh of the file.
    if (source.mesh >= 0 && static_cast<std::size_t>(source.mesh) >= model.meshes.size()) {
        Refuse(fmt::format("nodes[{}]: mesh {} does not exist", index, source.mesh));
    }
    node.mesh = source.mesh;
    // A full matrix takes precedence over separate values. It is split up because a node carries
    // only position, rotation and scale, and both Place and Build work from those three.
    if (source.matrix.size() == 16) {
        Matrix4x4 m;
        for (int i = 0; i < 16; ++i) {
            m.elements[i] = static_cast<float>(source.matrix[static_cast<std::size_t>(i)]);
        }
        node.position = m.GetPosition();
        node.scale = m.LossyScale();
        node.rotation = m.Rotation();
    } else {
        // Each value the file leaves out keeps the node's default, so the three are tested
        // separately.
        if (source.translation.size() == 3) {
            node.position = {static_cast<float>(source.translation[0]),
                             static_cast<float>(source.translation[1]),
                             static_cast<float>(source.translation[2])};
        }
        if (source.rotation.size() == 4) {
            node.rotation =
                Quaternion(static_cast<float>(source.rotation[0]), static_cast<float>(source.rotation[1]),
                           static_cast<float>(source.rotation[2]), static_cast<float>(source.rotation[3]));
        }
        if (source.scale.size() == 3) {
            node.scale = {static_cast<float>(source.scale[0]), static_cast<float>(source.scale[1]),
                          static_cast<float>(source.scale[2])};
        }
    }
    // Into this engine's frame (see AddPrimitive): a mirror in x turns a rotation's axis and angle.
    node.position.x = -node.position.x;
    // A quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the same turn
    // the other way; a turn about X is unchanged, and so is scale. Each node can be converted
    // alone, since the mirrors between parent and child cancel out.
    node.rotation = Quaternion(node.rotation.x, -node.rotation.y, -node.rotation.z, node.rotation.w);
    for (const int child : source.children) {
        node.children.push_back(ReadNode(model, child, reached, depth + 1));
    }
    return node;
}

// Appends the node's mesh in root space, then its children with `world` as their parent. A mesh
// that several nodes name is copied once for each of them.
void Place(const Model& model, const Node& node, const Matrix4x4& parent,
           std::vector<MeshVertexData>& vertices, std::vector<std::uint32_t>& indices)
{
    const Matrix4x4 world = parent * Matrix4x4::TRS(node.position, node.rotation, node.scale);
    if (node.mesh >= 0) {
        const Part& part = model.meshes[static_cast<std::size_t>(node.mesh)];
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // with scale (2, 1, 1) the normal direction (1, 1, 0) turns to (0.5, 1, 0) before it is
        // made unit length again.
        const Matrix4x4 normals = world.Inverse().Transpose();
        // Taken before the vertices are appended, as it is the offset that moves the part's
        // indices to their new place.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        // The limit is tested again here because parts that each fit can exceed it once nodes
        // repeat them.
        if (part.vertices.size() > MostVertices - vertices.size()) {
            Refuse(fmt::format("the nodes place more than {} vertices", MostVertices));
        }
        // Works on a copy: the part must stay in its own frame for the next node that places it.
        for (MeshVertexData vertex : part.vertices) {
            vertex.position = world.MultiplyPoint3x4(vertex.position);
            const Vector3 n = normals.MultiplyVector(vertex.normal);
            vertex.normal = n.Magnitude() > 1e-12f ? n.Normalized() : Vector3::Up();
            vertices.push_back(vertex);
        }
        for (const std::uint32_t index : part.indices) {
            indices.push_back(first + index);
        }
    }
    for (const Node& child : node.children) {
        Place(model, child, world, vertices, indices);
    }
}

// Drops the folder and the last extension: "meshes/Gate.glb" gives "Gate".
std::string Stem(std::string_view resourceName)
{
    return std::filesystem::path(resourceName).stem().string();
}

// The lookup comes first because it carries a reason for the refusal, while a failed LoadText
// gives only an empty result.
Model ReadResource(std::string_view resourceName)
{
    const Resources::Lookup lookup = Resources::Find(resourceName);
    if (lookup.state != Resources::Lookup::State::File) {
        Refuse(lookup.reason.empty() ? "not a file" : lookup.reason);
    }
    const std::optional<std::string> bytes = Resources::LoadText(resourceName);
    if (!bytes) {
        Refuse("unreadable");
    }
    return Read(*bytes);
}

GameObject& Build(const Model& model, const Node& node, Transform& parent, Material* material,
                  const std::vector<Mesh*>& meshes)
{
    GameObject& object = parent.gameObject().GetScene().CreateGameObject(node.name);
    object.transform().SetParent(&parent, false);
    object.transform().SetLocalPosition(node.position);
    object.transform().SetLocalRotation(node.rotation);
    object.transform().SetLocalScale(node.scale);
    if (node.mesh >= 0) {
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.sharedMesh = meshes[static_cast<std::size_t>(node.mesh)];
        if (material != nullptr) {
            renderer.SetSharedMaterial(material);
        }
    }
    for (const Node& child : node.children) {
        Build(model, child, object.transform(), material, meshes);
    }
    return object;
}

} // namespace

Model Read(std::string_view bytes)
{
    tinygltf::TinyGLTF loader;
    // Images are left undecoded: the meshes carry their colours in their vertices.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    tinygltf::Model source;
    std::string error;
    std::string warning;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Binary files start with these four bytes; anything else is tried as JSON, whose parser then
    // reports what is wrong.
    const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
    const bool read = binary ? loader.LoadBinaryFromMemory(&source, &error, &warning, data,
                                                           static_cast<unsigned int>(bytes.size()))
                             : loader.LoadASCIIFromString(&source, &error, &warning, bytes.data(),
                                                          static_cast<unsigned int>(bytes.size()), "");
    if (!read) {
        Refuse(FirstLine(error));
    }
    Model model;
    if (source.meshes.empty()) {
        Refuse("no meshes");
    }
    // One part is pushed for each mesh, in file order and even if it has no primitives, so that
    // the mesh numbers in nodes stay valid.
    for (std::size_t m = 0; m < source.meshes.size(); ++m) {
        Part part;
        part.name = source.meshes[m].name.empty() ? fmt::format("Mesh{}", m) : source.meshes[m].name;
        for (std::size_t p = 0; p < source.meshes[m].primitives.size(); ++p) {
            AddPrimitive(source, source.meshes[m].primitives[p],
                         fmt::format("meshes[{}].primitives[{}]", m, p), part);
        }
        model.meshes.push_back(std::move(part));
    }
    std::vector<int> roots;
    // Only the default scene is read, or the first if none is named. A file without scenes starts
    // from the nodes that no node lists as a child: with 0 the parent of 1, and 2 alone, the roots
    // are 0 and 2.
    if (!source.scenes.empty()) {
        const std::size_t scene =
            source.defaultScene >= 0 ? static_cast<std::size_t>(source.defaultScene) : 0;
        if (scene >= source.scenes.size()) {
            Refuse(fmt::format("scene {} does not exist", source.defaultScene));
        }
        roots = source.scenes[scene].nodes;
    } else {
        std::vector<bool> child(source.nodes.size());
        for (const tinygltf::Node& node : source.nodes) {
            for (const int c : node.children) {
                // A child number out of range is only skipped here, to keep the write inside the
                // list; ReadNode refuses it on reaching the parent.
                if (c >= 0 && static_cast<std::size_t>(c) < child.size()) {
                    child[static_cast<std::size_t>(c)] = true;
                }
            }
        }
        for (std::size_t n = 0; n < source.nodes.size(); ++n) {
            if (!child[n]) {
                roots.push_back(static_cast<int>(n));
            }
        }
    }
    // One list for all roots, so a root that is also another root's descendant is refused instead
    // of being read twice.
    std::vector<bool> reached(source.nodes.size());
    for (const int root : roots) {
        model.roots.push_back(ReadNode(source, root, reached, 0));
    }
    return model;
}

// Merges everything into a single mesh named after the file, so node and part names are lost.
// Material colours survive because they already sit in the vertices.
Mesh& Load(std::string_view resourceName)
{
    const Model model = ReadResource(resourceName);
    std::vector<MeshVertexData> vertices;
    std::vector<std::uint32_t> indices;
    if (model.roots.empty()) {
        // Without nodes the meshes stand where they are.
        for (const Part& part : model.meshes) {
            const auto first = static_cast<std::uint32_t>(vertices.size());
            vertices.insert(vertices.end(), part.vertices.begin(), part.vertices.end());
            for (const std::uint32_t index : part.indices) {
                indices.push_back(first + index);
            }
        }
    }
    for (const Node& root : model.roots) {
        Place(model, root, Matrix4x4::Identity(), vertices, indices);
    }
    return Mesh::Create(Stem(resourceName), std::move(vertices), std::move(indices));
}

GameObject& Instantiate(std::string_view resourceName, Transform& parent, Material* material)
{
    const Model model = ReadResource(resourceName);
    if (model.roots.empty()) {
        // Refused before the loop below, so no meshes are left in the asset store.
        Refuse("no nodes to build objects of");
    }
    std::vector<Mesh*> meshes;
    // Makes a mesh even for a part that no node uses, which keeps positions in this list equal to
    // node.mesh. Nodes with the same number share one mesh.
    for (const Part& part : model.meshes) {
        meshes.push_back(&Mesh::Create(part.name, part.vertices, part.indices));
    }
    // Several roots become siblings under `parent`, and the first is returned. It cannot be null
    // at the end, because there is at least one root and Build returns an object for each.
    GameObject* first = nullptr;
    for (const Node& root : model.roots) {
        GameObject& object = Build(model, root, parent, material, meshes);
        first = first != nullptr ? first : &object;
    }
    return *first;
}

} // namespace Engine::MeshFile
