/*
 * Exercises the material and blend shape helpers for renderers against real engine objects. Colour
 * cases build a material from a shader with known properties, call SetColor and read the values
 * back through HasValue. Material cases fill sharedMaterials, swap one slot and look at names to
 * tell a renderer's own copy from the shared original. Blend shape cases create a face with named
 * shapes and compare access by index with access by name, including indices, names and renderers
 * that do not exist.
 */
#include "kelvane/extensions/RendererExtensions.hpp"

#include "platform/render/MeshRenderer.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;
namespace RE = Kelvane::RendererExtensions;

namespace {

const Color Orange{1.0f, 0.5f, 0.0f, 1.0f};

const Shader& BothColors()
{
    return Shader::Define("BothColorsTest", {{"_BaseColor", Color::White()}, {"_Color", Color::White()}});
}
// Declares neither of the two main colour properties, so SetColor finds nothing to prefer and must
// end at its fallback.
const Shader& NoMainColor()
{
    return Shader::Define("EmissionOnlyTest", {{"_EmissionColor", Color::Black()}});
}

// Whether the material has a value for the property (set, or declared by its shader).
bool HasValue(const Material& material, std::string_view property, Color& value)
{
    // Reading a property the material lacks writes to the log, so an empty capture means the value
    // is real. The local capture also takes that line for itself, and value is overwritten even
    // when the result is false.
    LogCapture quiet;
    value = material.GetColor(property);
    return quiet.Lines().empty();
}

class RendererExtensionsTest : public RuntimeTest {
protected:
    // A shape's index is its place in the given list, which is how the cases below know which
    // index belongs to a name.
    SkinnedMeshRenderer& Skinned(std::vector<std::string> shapes)
    {
        auto& renderer = GameObject::Create("Face").AddComponent<SkinnedMeshRenderer>();
        renderer.blendShapes = std::move(shapes);
        return renderer;
    }
};

} // namespace

TEST_F(RendererExtensionsTest, PropertyIdsAreThoseOfTheColourNames)
{
    EXPECT_EQ(RE::ColorProperty, Shader::PropertyToID("_Color"));
    EXPECT_EQ(RE::BaseColorProperty, Shader::PropertyToID("_BaseColor"));
    EXPECT_NE(RE::ColorProperty, RE::BaseColorProperty);
}

TEST_F(RendererExtensionsTest, SetColorPrefersBaseColorAndFallsBackToColor)
{
    struct Case {
        const char* label;
        const Shader* shader;
        const char* receives;
        const char* untouched;
    };
    const std::vector<Case> cases = {
        {"both declared", &BothColors(), "_BaseColor", "_Color"},
        {"only _BaseColor", &Shader::Lit(), "_BaseColor", "_Color"},
        {"only _Color", &Shader::Standard(), "_Color", "_BaseColor"},
        {"neither: _Color unchecked", &NoMainColor(), "_Color", "_BaseColor"},
    };
    for (const Case& c : cases) {
        Material& material = Material::Create(*c.shader, c.label);
        RE::SetColor(material, Orange);
        Color value;
        ASSERT_TRUE(HasValue(material, c.receives, value)) << c.label;
        EXPECT_EQ(value, Orange) << c.label;
        // A property the material does not have is skipped here. With BothColors the check does
        // run: _BaseColor turns orange while _Color must still be white.
        if (HasValue(material, c.untouched, value)) {
            EXPECT_EQ(value, Color::White()) << c.label << ": the other property keeps its default";
        }
    }
}

TEST_F(RendererExtensionsTest, SetColorOnANamedPropertyOnlyWhenTheShaderDeclaresIt)
{
    // Runs the same checks through the overload that takes a name and the one that takes a
    // property id, since both must refuse undeclared properties.
    for (const bool byId : {false, true}) {
        Material& material = Material::Create(Shader::Standard(), "Plain");
        const auto set = [&](const char* property) {
            if (byId) {
                RE::SetColor(material, Shader::PropertyToID(property), Orange);
            } else {
                RE::SetColor(material, property, Orange);
            }
        };
        set("_EmissionColor");
        set("_BaseColor");
        set("_NotAProperty");
        // HasValue reads only after all three writes, so a refused write that strayed into another
        // property would be seen as well.
        Color value;
        EXPECT_TRUE(HasValue(material, "_EmissionColor", value));
        EXPECT_EQ(value, Orange) << "declared: set, byId " << byId;
        EXPECT_FALSE(HasValue(material, "_BaseColor", value)) << "undeclared: nothing stored, byId " << byId;
        EXPECT_FALSE(HasValue(material, "_NotAProperty", value)) << "byId " << byId;
        EXPECT_EQ(material.color(), Color::White()) << "_Color untouched, byId " << byId;
    }
}

TEST_F(RendererExtensionsTest, ChangeMaterialReplacesOneSlotOfTheRenderersOwnCopies)
{
    Material& first = Material::Create(Shader::Standard(), "First");
    Material& second = Material::Create(Shader::Standard(), "Second");
    Material& replacement = Material::Create(Shader::Standard(), "Replacement");
    auto& renderer = GameObject::Create("Box").AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {&first, &second};

    // Index 1 is the last of two slots. The given material itself goes in there, not a copy, while
    // slot 0 ends up holding an instance of First.
    RE::ChangeMaterial(renderer, &replacement, 1);

    ASSERT_EQ(renderer.sharedMaterials.size(), 2u);
    EXPECT_EQ(renderer.sharedMaterials[1].Get(), &replacement);
    EXPECT_EQ(renderer.sharedMaterials[0]->Name(), "First (Instance)") << "slot 0 is this renderer's copy";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RendererExtensionsTest, ChangeMaterialOutsideTheSlotsLogsAndKeepsTheMaterials)
{
    // With two slots, 2 is the first index past the end; -1 and 100 cover the negative side and a
    // far miss.
    for (const int index : {2, -1, 100}) {
        Material& first = Material::Create(Shader::Standard(), "First");
        Material& second = Material::Create(Shader::Standard(), "Second");
        Material& replacement = Material::Create(Shader::Standard(), "Replacement");
        auto& renderer = GameObject::Create("Box").AddComponent<MeshRenderer>();
        renderer.sharedMaterials = {&first, &second};
        // The capture lasts for the whole test, so without clearing it the second round would find
        // two error lines instead of one.
        log.Clear();

        RE::ChangeMaterial(renderer, &replacement, index);

        EXPECT_EQ(log.Texts(LogLevel::Error),
                  std::vector<std::string>{"Renderer doesn't have a material at " + std::to_string(index)});
        ASSERT_EQ(renderer.sharedMaterials.size(), 2u);
        // The renderer gets its own copies even though the index is refused, so both slots carry
        // instance names afterwards.
        EXPECT_EQ(renderer.sharedMaterials[0]->Name(), "First (Instance)");
        EXPECT_EQ(renderer.sharedMaterials[1]->Name(), "Second (Instance)");
        EXPECT_EQ(first.Name(), "First") << "the shared material is left alone";
    }
}

TEST_F(RendererExtensionsTest, GetBlendShapeIndexFindsTheFirstExactName)
{
    SkinnedMeshRenderer& face = Skinned({"Smile", "Blink", "Smile", "Frown"});
    struct Case {
        const char* name;
        int index;
    };
    // Smile occurs at 0 and 2 and must give 0. The lower-case spelling and the empty name match
    // nothing and give -1.
    const std::vector<Case> cases = {{"Smile", 0}, {"Blink", 1}, {"Frown", 3}, {"smile", -1}, {"", -1}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that failed to write its result would be
        // caught, also where -1 is expected.
        int index = 99;
        RE::GetBlendShapeIndex(face, c.name, index);
        EXPECT_EQ(index, c.index) << c.name;
    }
    int none = 99;
    RE::GetBlendShapeIndex(Skinned({}), "Smile", none);
    EXPECT_EQ(none, -1) << "a mesh without blend shapes";
}

TEST_F(RendererExtensionsTest, WeightsAreClampedByIndexButNotByName)
{
    struct Case {
        float given;
        float byIndex;
        float byName;
    };
    // By index a weight is held to 0..100, so 150 becomes 100 and -5 becomes 0; by name both are
    // stored as given. Values already in range, the bound 100 included, come out the same either
    // way.
    const std::vector<Case> cases = {{150, 100, 150}, {-5, 0, -5}, {42.5f, 42.5f, 42.5f}, {100, 100, 100}};
    for (const Case& c : cases) {
        SkinnedMeshRenderer& face = Skinned({"Smile", "Blink"});
        RE::SetBlendShapeWeight(face, 0, c.given);
        // Goes to the second shape, so the two writes cannot overwrite each other.
        RE::SetBlendShapeWeight(face, "Blink", c.given);
        EXPECT_EQ(face.GetBlendShapeWeight(0), c.byIndex) << c.given;
        EXPECT_EQ(face.GetBlendShapeWeight(1), c.byName) << c.given;
        // The helpers' getters return what is stored and do not clamp: shape 1 still reads 150 by
        // name.
        EXPECT_EQ(RE::GetBlendShapeWeight(face, 0), c.byIndex) << c.given;
        EXPECT_EQ(RE::GetBlendShapeWeight(face, "Blink"), c.byName) << c.given;
    }
}

TEST_F(RendererExtensionsTest, ADuplicateNameReadsAndWritesTheLowerIndex)
{
    SkinnedMeshRenderer& face = Skinned({"Blink", "Smile", "Smile"});
    // Gives the higher duplicate its own weight first, so a write by name that reached both shapes
    // would change this 70 to 30.
    face.SetBlendShapeWeight(2, 70);
    RE::SetBlendShapeWeight(face, "Smile", 30);
    EXPECT_EQ(face.GetBlendShapeWeight(1), 30);
    EXPECT_EQ(face.GetBlendShapeWeight(2), 70);
    EXPECT_EQ(RE::GetBlendShapeWeight(face, "Smile"), 30);
}

TEST_F(RendererExtensionsTest, ShapesOutOfRangeAreIgnoredAndReadAsZero)
{
    SkinnedMeshRenderer& face = Skinned({"Smile", "Blink"});
    face.SetBlendShapeWeight(0, 10);
    face.SetBlendShapeWeight(1, 20);
    // Index 2 is the first one past the two shapes.
    for (const int index : {-1, 2, 1000}) {
        RE::SetBlendShapeWeight(face, index, 50);
        EXPECT_EQ(RE::GetBlendShapeWeight(face, index), 0) << index;
    }
    RE::SetBlendShapeWeight(face, "Wink", 50);
    EXPECT_EQ(RE::GetBlendShapeWeight(face, "Wink"), 0);
    // Comparing the whole list shows that no weight changed and that the list did not grow to fit
    // index 1000.
    EXPECT_EQ(face.blendShapeWeights, (std::vector<float>{10, 20}));
    // Unlike ChangeMaterial, a bad index or name is passed over without a log line.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RendererExtensionsTest, AMissingRendererDoesNothingAndReadsZero)
{
    SkinnedMeshRenderer& face = Skinned({"Smile"});
    face.SetBlendShapeWeight(0, 10);
    // The reference has to be taken while the renderer is alive; it then stands for a target that
    // was destroyed, next to one that was never set.
    const Ref<SkinnedMeshRenderer> destroyed = &face;
    DestroyImmediate(&face.gameObject());
    for (const Ref<SkinnedMeshRenderer>& missing : {destroyed, Ref<SkinnedMeshRenderer>()}) {
        EXPECT_NO_THROW(RE::SetBlendShapeWeight(missing, 0, 50));
        EXPECT_NO_THROW(RE::SetBlendShapeWeight(missing, "Smile", 50));
        EXPECT_EQ(RE::GetBlendShapeWeight(missing, 0), 0);
        EXPECT_EQ(RE::GetBlendShapeWeight(missing, "Smile"), 0);
    }
    EXPECT_TRUE(log.Lines().empty());
}
