/*
 * Builds a small glTF model in memory, reads it back as text and as binary, and checks the
 * resulting meshes, nodes, colours, winding and error messages. The model is held as editable JSON
 * plus a byte buffer, and the buffer entry is added when the file is serialised, so a test can
 * break one detail first and then produce the bytes. Tests that go through resources write those
 * bytes into a temporary assets folder that the fixture sets up. The last test reads the mesh
 * files of the source tree instead and checks that they are wound outwards.
 */
#include "platform/render/MeshFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/storage/Resources.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/TempDir.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Engine;
using ::testing::HasSubstr;
using Json = nlohmann::json;

namespace {

// Packs three bytes into 24 bits and writes them as four digits of 6 bits. A short last group is
// filled with zero bits and padded: the two bytes "Ma" give "TWE=".
std::string Base64(const std::string& bytes)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned matters: where char is signed, a byte from 128 up would be
        // sign-extended and set bits that belong to its neighbours.
        std::uint32_t chunk = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            chunk |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        }
        if (i + 2 < bytes.size()) {
            chunk |= static_cast<std::uint8_t>(bytes[i + 2]);
        }
        out += Digits[(chunk >> 18) & 63];
        out += Digits[(chunk >> 12) & 63];
        // The third digit exists if the group has a second byte, the fourth if it has a third;
        // otherwise a pad sign keeps the output length a multiple of four.
        out += i + 1 < bytes.size() ? Digits[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Digits[chunk & 63] : '=';
    }
    return out;
}

// Appends the values' raw bytes in the machine's own order, which has to be little-endian to match
// glTF. Callers name T explicitly, because it sets the width of the elements: plain literals such
// as 0 and 1 would otherwise be written as ints.
template <class T> void Put(std::string& bytes, std::initializer_list<T> values)
{
    for (const T value : values) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.append(raw, sizeof(T));
    }
}

/// A small good file: a triangle mesh (red material, per-vertex colours as normalised bytes, no normals)
/// and a quad mesh (two triangles, float normals), on a root node "Hip" 1 up with a child "Leg" that holds
/// the quad 2 forward; the triangle sits on the root. Cases change its JSON or its buffer.
struct Fixture {
    // The bufferViews in the JSON repeat this layout by hand, so a change in the size or order of
    // the blocks needs new offsets there and in the cases that patch bytes. The total is 156
    // bytes.
    std::string buffer;
    // Holds everything but the "buffers" entry, which Text and Binary each add in their own form.
    Json gltf;

    Fixture()
    {
        // 0: triangle positions (3 x vec3), 36 bytes.
        Put<float>(buffer, {0, 0, 0, 1, 0, 0, 0, 1, 0});
        // 36: triangle colours (3 x 4 bytes).
        Put<std::uint8_t>(buffer, {255, 255, 255, 255, 255, 0, 255, 51, 0, 0, 255, 255});
        // 48: quad positions (4 x vec3), 48 bytes.
        Put<float>(buffer, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
        // 96: quad normals, +Z (towards a glTF viewer), 48 bytes.
        Put<float>(buffer, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
        // 144: quad indices (6 x u16), 12 bytes.
        Put<std::uint16_t>(buffer, {0, 1, 2, 0, 2, 3});
        // Component types are glTF's codes: 5126 is float, 5123 unsigned short and 5121 unsigned
        // byte. The triangle has no indices and no normals and the quad has no material and no
        // colours, so the reader has to fill in both kinds of gap.
        gltf = Json::parse(R"({
          "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
          "nodes": [{"name": "Hip", "mesh": 0, "translation": [0, 1, 0], "children": [1]},
                    {"name": "Leg", "mesh": 1, "translation": [0, 0, 2]}],
          "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "material": 0}]},
                     {"name": "Quad", "primitives": [{"attributes": {"POSITION": 2, "NORMAL": 3}, "indices": 4}]}],
          "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
          "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                          {"buffer": 0, "byteOffset": 36, "byteLength": 12},
                          {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                          {"buffer": 0, "byteOffset": 96, "byteLength": 48},
                          {"buffer": 0, "byteOffset": 144, "byteLength": 12}],
          "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                        {"bufferView": 1, "componentType": 5121, "normalized": true, "count": 3, "type": "VEC4"},
                        {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC3"},
                        {"bufferView": 3, "componentType": 5126, "count": 4, "type": "VEC3"},
                        {"bufferView": 4, "componentType": 5123, "count": 6, "type": "SCALAR"}]})");
    }

    // Embeds the buffer as a data URI. It works on a copy, and the length is taken from the buffer
    // as it is now, so edits made by a case are included.
    std::string Text() const
    {
        Json copy = gltf;
        copy["buffers"] = Json::array();
        copy["buffers"].push_back({{"byteLength", buffer.size()},
                                   {"uri", "data:application/octet-stream;base64," + Base64(buffer)}});
        return copy.dump();
    }

    // Builds the binary form: a 12-byte header, then a JSON chunk and a binary chunk with 8 bytes
    // of header each.
    std::string Binary() const
    {
        Json copy = gltf;
        copy["buffers"] = Json::array();
        // Without a "uri" the buffer stands for the file's binary chunk.
        copy["buffers"].push_back({{"byteLength", buffer.size()}});
        std::string json = copy.dump();
        // Chunks must end on a multiple of four bytes. The JSON is filled with spaces, which a
        // parser ignores, and the binary data with zeros.
        while (json.size() % 4 != 0) {
            json += ' ';
        }
        std::string bin = buffer;
        while (bin.size() % 4 != 0) {
            bin += '\0';
        }
        std::string glb = "glTF";
        // Version, total length, then the length and type of the first chunk; the type reads
        // "JSON" as little-endian bytes. With 1000 bytes of JSON and 156 of data the total is 12 +
        // 8 + 1000 + 8 + 156 = 1184. The casts are needed because a braced list does not allow
        // narrowing from size_t.
        Put<std::uint32_t>(glb, {2, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()),
                                 static_cast<std::uint32_t>(json.size()), 0x4E4F534A});
        glb += json;
        // The same two header fields for the binary chunk, whose type reads "BIN" and a zero byte.
        Put<std::uint32_t>(glb, {static_cast<std::uint32_t>(bin.size()), 0x004E4942});
        return glb + bin;
    }
};

// Turns the outcome of a read into text: the message of a FormatError, a marked message for
// another exception, or "(read)" if the bytes were accepted. A test can then compare strings and
// need not catch anything itself.
std::string Refusal(const std::string& bytes)
{
    try {
        MeshFile::Read(bytes);
    } catch (const FormatError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("(other failure) ") + error.what();
    }
    return "(read)";
}

class MeshFileTest : public RuntimeTest {
protected:
    MeshFileTest() { Resources::SetAssetsDirectory(assets.Path()); }
    // Set back to an empty path, so that the setting does not go on naming this fixture's folder.
    ~MeshFileTest() override { Resources::SetAssetsDirectory({}); }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories((assets.Path() / name).parent_path());
        // Binary mode keeps line-end translation away from the raw bytes. The stream is a
        // temporary, so the file is closed and complete when the statement ends.
        std::ofstream(assets.Path() / name, std::ios::binary) << bytes;
    }

    TempDir assets{"splitrail-meshes"};
};

/// Whether every triangle's corners wind clockwise around the side their normals face (the engine's front).
bool FacesTheirNormals(const std::vector<MeshVertexData>& vertices, const std::vector<std::uint32_t>& indices)
{
    // Written as i + 2 so that a leftover of one or two indices is not read, and so that an empty
    // list does not wrap around as size() - 2 would. The indices themselves are not checked and
    // must lie within the vertices.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertexData& a = vertices[indices[i]];
        const MeshVertexData& b = vertices[indices[i + 1]];
        const MeshVertexData& c = vertices[indices[i + 2]];
        // The cross product gives the side the corners wind around. It is compared with the sum of
        // the three normals, so the slightly different normals of a rounded surface are judged
        // together.
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        // Degenerate triangles (where a rounded shape's patches meet) face nowhere.
        if (face.Magnitude() > 1e-6f && Vector3::Dot(face, a.normal + b.normal + c.normal) <= 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(MeshFileTest, TextAndBinaryFilesGiveTheSameMeshesNodesAndColours)
{
    const Fixture file;
    // Both forms carry the same model, so one set of expectations covers them and any difference
    // between the two ways of reading fails here.
    for (const std::string& bytes : {file.Text(), file.Binary()}) {
        const MeshFile::Model model = MeshFile::Read(bytes);
        ASSERT_EQ(model.meshes.size(), 2u);
        EXPECT_EQ(model.meshes[0].name, "Tri");
        EXPECT_EQ(model.meshes[1].name, "Quad");
        ASSERT_EQ(model.roots.size(), 1u);
        const MeshFile::Node& hip = model.roots[0];
        EXPECT_EQ(hip.name, "Hip");
        EXPECT_EQ(hip.mesh, 0);
        EXPECT_EQ(hip.position, Vector3(0, 1, 0));
        ASSERT_EQ(hip.children.size(), 1u);
        EXPECT_EQ(hip.children[0].name, "Leg");
        EXPECT_EQ(hip.children[0].mesh, 1);

        const MeshFile::Part& tri = model.meshes[0];
        ASSERT_EQ(tri.vertices.size(), 3u);
        // The material's red times each corner's colour.
        EXPECT_EQ(tri.vertices[0].color, Color(1, 0, 0, 1));
        // The corner's bytes 255, 0, 255, 51 become 1, 0, 1, 0.2; times the red material that
        // leaves 1, 0, 0 with an alpha of 51 / 255 = 0.2.
        EXPECT_EQ(tri.vertices[1].color, Color(1, 0, 0, 0.2f));
        EXPECT_EQ(tri.vertices[2].color, Color(0, 0, 0, 1));
        // glTF's +X is this engine's -X; the triangle faces a glTF viewer (+Z), its normals made from it.
        EXPECT_EQ(tri.vertices[1].position, Vector3(-1, 0, 0));
        EXPECT_EQ(tri.vertices[0].normal, Vector3(0, 0, 1));
        // Mirroring X turns the winding around, so the corner order has to change as well. Corners
        // (0,0,0), (-1,0,0), (0,1,0) taken in file order face -Z, against their normals; taken as
        // 0, 2, 1 they face +Z.
        EXPECT_TRUE(FacesTheirNormals(tri.vertices, tri.indices));

        const MeshFile::Part& quad = model.meshes[1];
        EXPECT_EQ(quad.indices.size(), 6u);
        EXPECT_EQ(quad.vertices[0].color, Color::White()) << "no material, no colours";
        EXPECT_TRUE(FacesTheirNormals(quad.vertices, quad.indices));
    }
}

TEST_F(MeshFileTest, ALoadedResourceIsOneMeshWithEveryNodePlaced)
{
    Write("meshes/Runner.gltf", Fixture().Text());
    const Mesh& mesh = MeshFile::Load("meshes/Runner.gltf");
    // The name is the file's, without folder and extension, and not that of a node or mesh inside
    // it.
    EXPECT_EQ(mesh.Name(), "Runner");
    // Both meshes end up in one: 3 + 4 vertices and 3 + 6 indices, with the triangle's vertices
    // first.
    ASSERT_EQ(mesh.vertices().size(), 7u);
    EXPECT_EQ(mesh.indices().size(), 9u);
    // The triangle 1 up on Hip, the quad 2 further forward on Leg under it.
    EXPECT_EQ(mesh.vertices()[1].position, Vector3(-1, 1, 0));
    // Vertex 5 is the quad's third corner, (1, 1, 0) in the file. Mirrored to (-1, 1, 0) and moved
    // by Leg's 2 forward and Hip's 1 up, it lands on (-1, 2, 2).
    EXPECT_EQ(mesh.vertices()[5].position, Vector3(-1, 2, 2));
    EXPECT_EQ(mesh.BoundsMin(), Vector3(-1, 1, 0));
    EXPECT_EQ(mesh.BoundsMax(), Vector3(0, 2, 2));
    EXPECT_TRUE(FacesTheirNormals(mesh.vertices(), mesh.indices()));
}

TEST_F(MeshFileTest, InstantiateKeepsTheNodesAsNamedChildObjects)
{
    Write("meshes/Runner.glb", Fixture().Binary());
    GameObject& holder = scene().CreateGameObject("Holder");
    GameObject& hip = MeshFile::Instantiate("meshes/Runner.glb", holder.transform());
    EXPECT_EQ(hip.Name(), "Hip");
    EXPECT_EQ(hip.transform().Parent(), &holder.transform());
    const Transform* leg = holder.transform().Find("Hip/Leg");
    ASSERT_NE(leg, nullptr);
    // The offset is relative to Hip. Hip's own 1 up stays on its own transform and is not folded
    // into the child as it is in the single merged mesh.
    EXPECT_EQ(leg->LocalPosition(), Vector3(0, 0, 2));
    const auto* renderer = leg->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->sharedMesh);
    // Just the quad's six indices: each node's object draws its own mesh, where the merged
    // resource has nine.
    EXPECT_EQ(renderer->sharedMesh->indices().size(), 6u);
}

TEST_F(MeshFileTest, SceneFilesNameAMeshByResourceAndARefusalIsOneLocatedLine)
{
    Write("meshes/Good.glb", Fixture().Binary());
    Fixture bad;
    // Seven indices of 2 bytes need 14 bytes, but the view holds 12, so the file is valid JSON
    // that fails while its second mesh is read.
    bad.gltf["accessors"][4]["count"] = 7;
    Write("meshes/Bad.gltf", bad.Text());
    // The text goes through fmt, so doubled braces stand for single ones in the JSON and the lone
    // pair takes the file name.
    const auto scene = [](const char* name) {
        return fmt::format(
            R"({{"objects": [{{"name": "Leg", "components": [{{"type": "MeshRenderer", "fields": {{
            "sharedMesh": {{"resource": "meshes/{}"}}}}}}]}}]}})",
            name);
    };
    // The local lambda hides the fixture's scene(), hence the explicit this.
    const std::vector<GameObject*> roots = SceneFile::Read("level.json", scene("Good.glb"), this->scene());
    ASSERT_EQ(roots.size(), 1u);
    const auto* renderer = roots[0]->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->sharedMesh);
    EXPECT_EQ(renderer->sharedMesh->vertices().size(), 7u);
    // Writing the scene back must give the resource's name again, so a loaded mesh has to remember
    // where it came from.
    EXPECT_NE(SceneFile::Write(roots).find(R"("resource": "meshes/Good.glb")"), std::string::npos);

    try {
        SceneFile::Read("level.json", scene("Bad.gltf"), this->scene());
        // Reached only if the broken file was accepted.
        FAIL() << "read";
    } catch (const FormatError& error) {
        const std::string line = error.what();
        // The message is built up from the outside in: object, field, resource, then the place
        // inside the mesh file. Each part is needed to find the fault from the one line.
        EXPECT_THAT(line, HasSubstr("'Leg'"));
        EXPECT_THAT(line,
                    HasSubstr("field 'sharedMesh': resource 'meshes/Bad.gltf': meshes[1].primitives[0]: "
                              "accessors[4]: 7 elements need 14 bytes"));
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST_F(MeshFileTest, BrokenFilesAreRefusedWithWhereAndWhy)
{
    // One damaged file: a label, the edit that breaks a fresh fixture, and a piece of text the
    // refusal must contain. The binary flag asks for a cut-off binary file.
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
        const char* reason;
        bool binary = false;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each edit breaks one thing and leaves the rest valid, so the refusal can be traced to it.
    // Four indices, for example, still fit the view but are not a multiple of three; byte 144 + 4
    // is the low byte of the quad's third index, turning 2 into 9; byte 4 starts the y of the
    // first position.
    const std::vector<Case> cases = {
        {"not glTF", [](Fixture&) {}, "not a glTF 2.0 file: "},
        {"no meshes",
         [](Fixture& f) {
             // Nodes and scenes are emptied too, because a node that still named mesh 0 would be a
             // second fault in the same file.
             f.gltf["meshes"] = Json::array();
             f.gltf["nodes"] = Json::array();
             f.gltf["scenes"] = Json::array();
         },
         "no meshes"},
        {"lines", [](Fixture& f) { f.gltf["meshes"][1]["primitives"][0]["mode"] = 1; },
         "meshes[1].primitives[0]: mode 1 is not triangles"},
        {"no positions",
         [](Fixture& f) { f.gltf["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); },
         "meshes[0].primitives[0]: no POSITION"},
        {"flat positions", [](Fixture& f) { f.gltf["accessors"][0]["type"] = "VEC2"; },
         "meshes[0].primitives[0]: accessors[0]: element type"},
        {"integer positions", [](Fixture& f) { f.gltf["accessors"][0]["componentType"] = 5123; },
         "accessors[0]: component type 5123"},
        {"accessor past its view", [](Fixture& f) { f.gltf["accessors"][2]["count"] = 5; },
         "meshes[1].primitives[0]: accessors[2]: 5 elements need 60 bytes of buffer view 2, which holds 48"},
        {"index past the vertices", [](Fixture& f) { f.buffer[144 + 4] = 9; },
         "meshes[1].primitives[0]: index 9 of 4 vertices"},
        {"half a triangle", [](Fixture& f) { f.gltf["accessors"][4]["count"] = 4; },
         "meshes[1].primitives[0]: 4 indices are not whole triangles"},
        {"normals for fewer corners", [](Fixture& f) { f.gltf["accessors"][3]["count"] = 3; },
         "meshes[1].primitives[0]: NORMAL has 3 elements for 4 positions"},
        {"not a number", [nan](Fixture& f) { std::memcpy(&f.buffer[4], &nan, sizeof nan); },
         "meshes[0].primitives[0]: accessors[0]: position 0 is not a finite number"},
        {"an outside buffer",
         [](Fixture& f) {
             // The length is the buffer's true 156 bytes, so the outside name is the one thing
             // wrong.
             f.gltf["buffers"] = Json::parse(R"([{"byteLength": 156, "uri": "../../secret.bin"}])");
         },
         "a buffer names an outside file"},
        {"a node of its own", [](Fixture& f) { f.gltf["nodes"][1]["children"] = Json::parse("[1]"); },
         "nodes[1]: reached twice"},
        {"a node reached twice", [](Fixture& f) { f.gltf["scenes"][0]["nodes"] = Json::parse("[0, 1]"); },
         "nodes[1]: reached twice"},
        {"a missing mesh", [](Fixture& f) { f.gltf["nodes"][1]["mesh"] = 5; },
         "nodes[1]: mesh 5 does not exist"},
        {"a missing material", [](Fixture& f) { f.gltf["meshes"][0]["primitives"][0]["material"] = 3; },
         "meshes[0].primitives[0]: material 3 does not exist"},
        {"a cut binary", [](Fixture&) {}, "not a glTF 2.0 file: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture for each case, so no edit carries over into the next.
        Fixture file;
        c.change(file);
        // Forty bytes keep the 12-byte file header, the 8-byte chunk header and the first 20 bytes
        // of JSON, while the header still announces the full length.
        std::string bytes = c.binary ? file.Binary().substr(0, 40) : file.Text();
        // Text would replace the "buffers" entry this case has just set, so the JSON is written
        // out directly. The case is found by its label, which must stay the same in both places.
        if (std::string(c.what) == "an outside buffer") {
            bytes = file.gltf.dump();
        } else if (std::string(c.what) == "not glTF") {
            // Well-formed JSON, but an array where glTF has an object, so the parser alone does
            // not catch it.
            bytes = "[1]";
        }
        const std::string reason = Refusal(bytes);
        EXPECT_NE(reason, "(read)");
        EXPECT_THAT(reason, HasSubstr(c.reason));
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

TEST(ShippedMeshes, EveryFileReadsAsClosedShapesFacingOutwards)
{
    const std::filesystem::path folder = std::filesystem::path(SPLITRAIL_SOURCE_DIR) / "assets" / "meshes";
    int files = 0;
    // Takes every entry directly in the folder, so a file there that is not a readable mesh fails
    // the test. The trace names the file in question.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const MeshFile::Model model = MeshFile::Read(bytes);
        // Asserted before the first mesh is used below; a shipped file has to hold exactly one.
        ASSERT_EQ(model.meshes.size(), 1u);
        const MeshFile::Part& part = model.meshes[0];
        EXPECT_GT(part.indices.size(), 0u);
        EXPECT_TRUE(FacesTheirNormals(part.vertices, part.indices))
            << "triangles wound against their normals";
        // Closed surfaces wound clockwise from outside enclose a positive volume; the flat shadow has none.
        float volume = 0;
        for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            const Vector3 a = part.vertices[part.indices[i]].position;
            const Vector3 b = part.vertices[part.indices[i + 1]].position;
            const Vector3 c = part.vertices[part.indices[i + 2]].position;
            // Adds the signed volume of the tetrahedron between the triangle and the origin.
            // Corners (1,0,0), (0,1,0), (0,0,1) give 1/6. Over a closed surface the parts outside
            // the shape cancel out, so it does not matter where the origin lies, and a shape
            // turned inside out gives a negative sum.
            volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6;
        }
        // The flat mesh is excused from the volume check alone; its winding has already been
        // compared with its normals above.
        if (entry.path().stem() != "BlobShadow") {
            EXPECT_GT(volume, 0);
        }
        ++files;
    }
    // An empty or nearly empty folder would pass the loop without checking much, so a least number
    // of files is required.
    EXPECT_GE(files, 10);
}
