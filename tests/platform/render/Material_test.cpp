/*
 * Checks shaders as named sets of properties and materials as colour values stored against them. A
 * material answers a read from its own values first and then from the defaults of its shader, and
 * property names and integer ids are interchangeable in those calls. The later tests cover copying
 * a material and its lifetime in the asset store, where destruction takes effect only after a
 * frame has run.
 */
#include "platform/render/Material.hpp"

#include "platform/core/Errors.hpp"
#include "platform/render/AssetStore.hpp"
#include "platform/render/Shader.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;

using MaterialTest = RuntimeTest;

TEST(ShaderTest, PropertyIdsAreStableForTheRunAndNameTheirProperty)
{
    const int color = Shader::PropertyToID("_Color");
    EXPECT_EQ(Shader::PropertyToID("_Color"), color);
    EXPECT_NE(Shader::PropertyToID("_BaseColor"), color);
    // Names are case-sensitive, so _color gets an id different from that of _Color.
    EXPECT_NE(Shader::PropertyToID("_color"), color);
    EXPECT_EQ(Shader::PropertyName(color), "_Color");
    EXPECT_EQ(Shader::PropertyName(-7), "");
}

TEST(ShaderTest, DefinedShadersAreFoundByNameAndRedefinitionMustAgree)
{
    const Shader& both = Shader::Define("Test/Both", {{"_BaseColor"}, {"_Color", Color::Gray()}});
    // Defining the same name with the same properties hands back the existing shader, so repeated
    // definitions are harmless. A different property list under that name throws, as the next line
    // shows.
    EXPECT_EQ(&Shader::Define("Test/Both", {{"_BaseColor"}, {"_Color", Color::Gray()}}), &both);
    EXPECT_THROW(Shader::Define("Test/Both", {{"_Color"}}), ArgumentError);
    EXPECT_EQ(Shader::Find("Test/Both"), &both);
    EXPECT_EQ(Shader::Find("Lit"), &Shader::Lit());
    EXPECT_EQ(Shader::Find("Standard"), &Shader::Standard());
    EXPECT_EQ(Shader::Find("Nowhere"), nullptr);
    EXPECT_TRUE(both.HasProperty("_BaseColor"));
    EXPECT_TRUE(both.HasProperty(Shader::PropertyToID("_Color")));
    EXPECT_FALSE(both.HasProperty("_EmissionColor"));
}

TEST_F(MaterialTest, ColoursAreReadAndWrittenByNameOrIdWithTheShadersDefaults)
{
    Material& material = Material::Create(Shader::Standard(), "Pipe");
    EXPECT_EQ(material.Name(), "Pipe");
    EXPECT_TRUE(material.HasProperty("_Color"));
    EXPECT_FALSE(material.HasProperty("_BaseColor"));
    EXPECT_EQ(material.color(), Color::White());
    EXPECT_EQ(material.GetColor("_EmissionColor"), Color::Black());

    // Writing by id and reading by name, then the reverse, shows that both forms reach the same
    // stored value.
    material.SetColor(Shader::PropertyToID("_Color"), Color::Green());
    EXPECT_EQ(material.GetColor("_Color"), Color::Green());
    material.SetColor(Color::Blue());
    EXPECT_EQ(material.GetColor(Shader::PropertyToID("_Color")), Color::Blue());
    // Reading a property the shader has must not log, which sets these reads apart from those of a
    // property it lacks.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MaterialTest, APropertyTheShaderLacksIsStoredButReadsWithAnErrorUntilSet)
{
    Material& material = Material::Create(Shader::Lit(), "Rail");
    // Lit has no _Color, so the read falls back to the clear colour and logs one error naming the
    // material, the shader and the property.
    EXPECT_EQ(material.color(), Color::Clear());
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Material 'Rail' with shader 'Lit' has no colour property '_Color'."});

    material.SetColor("_Color", Color::Red());
    EXPECT_EQ(material.color(), Color::Red());
    // HasProperty asks about the shader, so storing a value on the material does not change its
    // answer.
    EXPECT_FALSE(material.HasProperty("_Color"));
    EXPECT_EQ(material.GetColor("_BaseColor"), Color::White());
}

TEST_F(MaterialTest, ACopyHasItsOwnValues)
{
    Material& source = Material::Create(Shader::Lit(), "Body");
    source.SetColor("_BaseColor", Color::Yellow());
    Material& copy = Material::Create(source);
    EXPECT_NE(&copy, &source);
    EXPECT_NE(copy.GetInstanceID(), source.GetInstanceID());
    EXPECT_EQ(copy.Name(), "Body");
    EXPECT_EQ(&copy.shader(), &Shader::Lit());
    EXPECT_EQ(copy.GetColor("_BaseColor"), Color::Yellow());
    // Changing the copy after it took over the yellow shows that the values were duplicated and
    // not shared.
    copy.SetColor("_BaseColor", Color::Cyan());
    EXPECT_EQ(source.GetColor("_BaseColor"), Color::Yellow());
}

TEST_F(MaterialTest, TheStoreKeepsMaterialsUntilTheRuntimeEndsOrTheyAreDestroyed)
{
    auto& store = AssetStore::Current();
    // Counts are compared with this starting value, because the store may already hold other
    // assets.
    const int before = store.LiveCount();
    Ref<Material> kept = Material::Create();
    Ref<Material> dropped = Material::Create();
    EXPECT_EQ(store.LiveCount(), before + 2);
    Destroy(*dropped);
    // Destroy only marks the material. The reference stays valid until the frame below has run,
    // and then it tests as false.
    EXPECT_TRUE(dropped);
    Frames(1);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(kept);
    EXPECT_EQ(store.LiveCount(), before + 1);
    // Going through a reference to a destroyed material throws, so stale use shows up as an
    // exception.
    EXPECT_THROW(dropped->color(), NullReferenceError);
}
