/*
 * Checks how JSON material files become Material objects, and how scene files refer to them. The
 * fixture points the global assets directory at a temporary folder, so each test first writes its
 * files there and then loads them by a path relative to that folder. The tests go from a plain
 * load, through texts that must be refused with a stated reason, to a scene whose renderers share
 * one file and are written back out as text.
 */
#include "platform/render/MaterialFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/storage/Resources.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Engine;
using ::testing::HasSubstr;

namespace {

class MaterialFileTest : public RuntimeTest {
protected:
    // The assets member is already constructed when this body runs, so its path exists. The
    // directory is global state, which is why the destructor resets it while the folder is still
    // there.
    MaterialFileTest() { Resources::SetAssetsDirectory(assets.Path()); }
    ~MaterialFileTest() override { Resources::SetAssetsDirectory({}); }

    void Write(const std::string& name, const std::string& text)
    {
        // An output stream does not create folders, so the parent of a name such as
        // materials/Gate.json has to exist before the file is opened.
        std::filesystem::create_directories((assets.Path() / name).parent_path());
        std::ofstream(assets.Path() / name) << text;
    }

    TempDir assets{"splitrail-materials"};
};

} // namespace

TEST_F(MaterialFileTest, AMaterialFileGivesItsShaderAndColours)
{
    Write("materials/Gate.json",
          R"({"shader": "Lit", "colors": {"_BaseColor": [1, 0, 0], "_Color": [0, 1, 0, 0.5]}})");
    Material& material = MaterialFile::Load("materials/Gate.json");
    EXPECT_EQ(material.Name(), "Gate");
    EXPECT_EQ(&material.shader(), &Shader::Lit());
    // Three numbers in the file leave alpha at 1, while the fourth number of _Color below sets it
    // to 0.5.
    EXPECT_EQ(material.GetColor("_BaseColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(material.GetColor("_Color"), Color(0, 1, 0, 0.5f));

    Write("materials/Plain.json", "{}");
    EXPECT_EQ(&MaterialFile::Load("materials/Plain.json").shader(), &Shader::Standard());
}

TEST_F(MaterialFileTest, AFileThatIsNoMaterialIsRefusedWithTheReason)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is matched as a part of the message, so a case may give only the piece that
    // identifies it.
    const std::vector<Case> cases = {
        {R"([1, 2])", "a material file is a JSON object"},
        {R"({"shader": "Chrome"})", "unknown shader \"Chrome\""},
        {R"({"colors": {"_Color": [1, 0]}})", "colour '_Color' is [1,0], expected [r, g, b] or [r, g, b, a]"},
        {R"({"colors": {"_Color": "red"}})", "colour '_Color' is \"red\""},
        {R"({"shine": 1})", "unexpected field \"shine\""},
        {R"({"colors": 3})", "unexpected field \"colors\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case reuses one name, so a refused load must leave nothing behind that would
        // answer for the next text.
        Write("materials/Bad.json", c.text);
        try {
            MaterialFile::Load("materials/Bad.json");
            // This records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
}

TEST_F(MaterialFileTest, SceneFilesReferToMaterialsByResourceNameAndLoadEachOnce)
{
    Write("materials/Red.json", R"({"colors": {"_Color": [1, 0, 0]}})");
    const std::string scene = R"({"objects": [
      {"id": 1, "name": "Gate", "components": [{"type": "MeshRenderer", "fields": {
        "mesh": "Cylinder", "sharedMaterials": [{"resource": "materials/Red.json"}, null]}}]},
      {"id": 2, "name": "Pipe", "components": [{"type": "MeshRenderer", "fields": {
        "sharedMaterials": [{"resource": "materials/Red.json"}]}}]}]})";
    const std::vector<GameObject*> roots = SceneFile::Read("level.json", scene, this->scene());
    ASSERT_EQ(roots.size(), 2u);
    auto* gate = roots[0]->GetComponent<MeshRenderer>();
    auto* pipe = roots[1]->GetComponent<MeshRenderer>();
    ASSERT_TRUE(gate && pipe);
    EXPECT_EQ(gate->mesh, PrimitiveType::Cylinder);
    ASSERT_EQ(gate->sharedMaterials.size(), 2u);
    EXPECT_EQ(gate->sharedMaterial()->color(), Color::Red());
    // The null entry keeps its place as an empty slot, which is why the list has two entries.
    EXPECT_FALSE(gate->sharedMaterials[1]);
    // Equal addresses show that both objects got the one loaded material and not two equal ones.
    EXPECT_EQ(pipe->sharedMaterial(), gate->sharedMaterial());

    const std::string written = SceneFile::Write(roots);
    EXPECT_NE(written.find(R"("resource": "materials/Red.json")"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("mesh": "Cylinder")"), std::string::npos) << written;
}
