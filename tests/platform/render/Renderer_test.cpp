/*
 * Checks how renderers hold materials, own private copies of them, and are found and duplicated.
 * Slots hold shared materials until material() or materials() is called, which replaces them with
 * copies that belong to that renderer and are freed along with it. The tests follow those copies
 * through reuse, writing back, destruction and instantiation. Others cover the search for
 * renderers below an object and the blend shapes of skinned meshes, where names, indices and
 * weights have to agree.
 */
#include "platform/render/MeshRenderer.hpp"

#include "platform/core/Errors.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"
#include "platform/scene/Instantiate.hpp"
#include "support/RuntimeFixture.hpp"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace Engine;
using ::testing::HasSubstr;

namespace {

class RendererTest : public RuntimeTest {
protected:
    // Builds an object with one renderer and fills its slots with the given materials. An empty
    // list gives a renderer without slots, and a null parent leaves the object at the top of the
    // scene.
    MeshRenderer& MakeRenderer(std::string name, std::vector<Material*> slots, Transform* parent = nullptr)
    {
        GameObject& object = GameObject::Create(std::move(name));
        if (parent) {
            object.transform().SetParent(parent, false);
        }
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMaterials(slots);
        return renderer;
    }
};

} // namespace

TEST_F(RendererTest, MaterialIsThisRenderersOwnCopyMadeOnFirstAccess)
{
    Material& shared = Material::Create(Shader::Standard(), "Gate");
    MeshRenderer& first = MakeRenderer("First", {&shared});
    MeshRenderer& second = MakeRenderer("Second", {&shared});

    // The first call copies the material in slot 0 and puts the copy into that slot, so
    // sharedMaterial() returns the copy from then on. Later calls find the copy and return it
    // unchanged.
    Material& own = first.material();
    EXPECT_NE(&own, &shared);
    EXPECT_EQ(own.Name(), "Gate (Instance)");
    EXPECT_EQ(&first.material(), &own);
    EXPECT_EQ(first.sharedMaterial(), &own);

    own.SetColor(Color::Red());
    EXPECT_EQ(shared.color(), Color::White());
    // Making a copy for the first renderer leaves the slot of the second one pointing at the
    // shared material, which is still white.
    EXPECT_EQ(second.sharedMaterial(), &shared);
    EXPECT_EQ(second.sharedMaterial()->color(), Color::White());
}

TEST_F(RendererTest, MaterialsCopiesEverySlotAndWritingTheListBackKeepsWhatIsGiven)
{
    Material& body = Material::Create(Shader::Standard(), "Body");
    Material& trim = Material::Create(Shader::Standard(), "Trim");
    Material& green = Material::Create(Shader::Standard(), "Green");
    MeshRenderer& renderer = MakeRenderer("Gate", {&body, &trim});

    // Both slots are copied here, and the returned list holds plain pointers. Editing the list has
    // no effect on the renderer until it is handed back through SetMaterials.
    std::vector<Material*> list = renderer.materials();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Name(), "Body (Instance)");
    EXPECT_EQ(list[1]->Name(), "Trim (Instance)");
    list[1] = &green;
    renderer.SetMaterials(list);

    ASSERT_EQ(renderer.sharedMaterials.size(), 2u);
    EXPECT_EQ(renderer.sharedMaterials[0].Get(), list[0]);
    EXPECT_EQ(renderer.sharedMaterials[1].Get(), &green);
    // The copy already made is kept; the given material is used as it is.
    EXPECT_EQ(renderer.materials()[0], list[0]);
}

TEST_F(RendererTest, MaterialWithoutASlotIsANullReference)
{
    MeshRenderer& renderer = MakeRenderer("Bare", {});
    // With no slots the shared getter returns null and the list is empty, but material() throws,
    // since it returns a reference and has nothing to refer to.
    EXPECT_EQ(renderer.sharedMaterial(), nullptr);
    EXPECT_TRUE(renderer.materials().empty());
    try {
        renderer.material();
        FAIL() << "no failure";
    } catch (const NullReferenceError& error) {
        // The message names the object and the slot, so the exception is caught by hand to read
        // its text.
        EXPECT_THAT(error.what(), HasSubstr("'Bare' has no material in slot 0"));
    }
    Material& given = Material::Create();
    // Setting a material on a renderer without slots creates slot 0, and the material is used
    // directly without a copy.
    renderer.SetMaterial(given);
    EXPECT_EQ(renderer.sharedMaterial(), &given);
}

TEST_F(RendererTest, CopiesAreFreedWithTheirRendererAndSharedMaterialsStay)
{
    Material& shared = Material::Create(Shader::Standard(), "Gate");
    MeshRenderer& renderer = MakeRenderer("Gate", {&shared});
    // The reference does not keep the copy alive. It turns false once the copy is destroyed, which
    // is how the test sees that it was freed.
    Ref<Material> copy = renderer.material();
    Destroy(renderer.gameObject());
    Frames(1);
    EXPECT_FALSE(copy);
    // The shared material was not made by the renderer, so it outlives it and can still be read.
    EXPECT_EQ(shared.color(), Color::White());
}

TEST_F(RendererTest, ACopyDestroyedByHandIsNotFreedTwice)
{
    MeshRenderer& renderer = MakeRenderer("Gate", {&Material::Create()});
    Ref<Material> copy = renderer.material();
    // Unlike Destroy, this takes effect at once, without a frame in between. The slot then reads
    // as null although the renderer is still alive.
    DestroyImmediate(copy.Get());
    EXPECT_FALSE(copy);
    EXPECT_EQ(renderer.sharedMaterial(), nullptr);
    // The renderer still has to clean up here and must cope with a copy that is already gone.
    Destroy(renderer.gameObject());
    Frames(1);
}

TEST_F(RendererTest, MeshRenderersUnderAnObjectComeDepthFirstSelfFirst)
{
    Material& m = Material::Create();
    MeshRenderer& root = MakeRenderer("Root", {&m});
    MeshRenderer& a = MakeRenderer("A", {&m}, &root.transform());
    MeshRenderer& a1 = MakeRenderer("A1", {&m}, &a.transform());
    MeshRenderer& b = MakeRenderer("B", {&m}, &root.transform());
    GameObject& skinned = GameObject::Create("Skinned");
    skinned.transform().SetParent(&root.transform(), false);
    // A skinned renderer is a Renderer but not a MeshRenderer, so it is missing from the two typed
    // lists below and counts only in the search for the base type.
    skinned.AddComponent<SkinnedMeshRenderer>();
    MeshRenderer& hidden = MakeRenderer("Hidden", {&m}, &root.transform());
    hidden.gameObject().SetActive(false);

    // Each object comes before its children, and a whole branch is finished before the next
    // sibling, so A1 stands before B. Inactive objects are left out unless true is passed.
    EXPECT_EQ(root.GetComponentsInChildren<MeshRenderer>(), (std::vector<MeshRenderer*>{&root, &a, &a1, &b}));
    EXPECT_EQ(root.GetComponentsInChildren<MeshRenderer>(true),
              (std::vector<MeshRenderer*>{&root, &a, &a1, &b, &hidden}));
    // The five are Root, A, A1, B and Skinned. Hidden is inactive and therefore not counted.
    EXPECT_EQ(root.GetComponentsInChildren<Renderer>().size(), 5u);
    EXPECT_EQ(a.mesh, PrimitiveType::Cube);
}

TEST_F(RendererTest, BlendShapesAreFoundByNameAndHoldTheWeightsGiven)
{
    auto& face = GameObject::Create("Face").AddComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(face.BlendShapeCount(), 0);
    EXPECT_EQ(face.GetBlendShapeIndex("Smile"), -1);

    // The list repeats Smile and also has a lower-case smile. Lookup returns the first exact
    // match, which gives 0 for Smile and 3 for smile, and -1 for a name that is not there.
    face.blendShapes = {"Smile", "Blink", "Smile", "smile"};
    EXPECT_EQ(face.BlendShapeCount(), 4);
    EXPECT_EQ(face.GetBlendShapeIndex("Smile"), 0);
    EXPECT_EQ(face.GetBlendShapeIndex("smile"), 3);
    EXPECT_EQ(face.GetBlendShapeIndex("Frown"), -1);
    EXPECT_EQ(face.GetBlendShapeName(1), "Blink");

    // A shape whose weight was never set reads as zero.
    EXPECT_EQ(face.GetBlendShapeWeight(2), 0.0f);
    // Weights are kept as given and are not clamped, neither above 100 nor below zero.
    face.SetBlendShapeWeight(1, 150.0f);
    face.SetBlendShapeWeight(3, -5.0f);
    EXPECT_EQ(face.GetBlendShapeWeight(1), 150.0f);
    EXPECT_EQ(face.GetBlendShapeWeight(3), -5.0f);
    EXPECT_EQ(face.GetBlendShapeWeight(0), 0.0f);

    // Four shapes make 0 to 3 the valid indices, so 4 is the first one past the end. Reading a
    // weight, setting one and asking for a name all refuse the same indices.
    for (int bad : {-1, 4, 100}) {
        EXPECT_THROW(face.GetBlendShapeWeight(bad), ArgumentError) << bad;
        EXPECT_THROW(face.SetBlendShapeWeight(bad, 1.0f), ArgumentError) << bad;
        EXPECT_THROW(face.GetBlendShapeName(bad), ArgumentError) << bad;
    }
    try {
        face.SetBlendShapeWeight(4, 1.0f);
        FAIL() << "no failure";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Blend shape index 4 is out of range on 'Face' (4 blend shapes).");
    }
}

TEST_F(RendererTest, AnInstantiatedRendererSharesTheSlotsAndMakesItsOwnCopies)
{
    Material& shared = Material::Create(Shader::Standard(), "Gate");
    MeshRenderer& original = MakeRenderer("Gate", {&shared});
    original.mesh = PrimitiveType::Capsule;
    // From here on slot 0 of the original holds its private copy, and that copy is what the
    // instantiated renderer starts out with.
    Ref<Material> own = original.material();

    MeshRenderer& copy = Instantiate(original);
    EXPECT_EQ(copy.mesh, PrimitiveType::Capsule);
    EXPECT_EQ(copy.sharedMaterial(), own.Get());
    // The new renderer does not own the material it received, so its first access makes another
    // copy and leaves the slot of the original alone.
    Material& copysOwn = copy.material();
    EXPECT_NE(&copysOwn, own.Get());
    EXPECT_EQ(original.sharedMaterial(), own.Get());

    Destroy(copy.gameObject());
    Frames(1);
    // Destroying the duplicate frees only the copy it made itself. The one owned by the original
    // must survive.
    EXPECT_TRUE(own);
}
