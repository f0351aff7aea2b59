// Each group of levels is dressed in its own look when the level is built: sky, colours, scenery.
#include "game/LevelLook.hpp"

#include "GameFixture.hpp"
#include "game/LevelProgress.hpp"
#include "platform/core/Application.hpp"
#include "platform/render/Sky.hpp"
#include "platform/scene/SceneManager.hpp"
#include "support/ShippedAssetsFixture.hpp"
#include "support/TempDir.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

// The tests hand this file to the component and also load it themselves, so the expected colours
// and distances come from the look as it stands, not from numbers copied here.
const std::string Canyon = "settings/looks/Canyon.json";

// Pieces go into the level template and the look component into the scene before `Build()`,
// because the look is put on the copy that the build makes. Checks then compare that copy with the
// template's own pieces, which must stay as they were.
class LevelLookTest : public GameTest {
protected:
    /// A renderer in the level template with a material of that name.
    MeshRenderer& AddPiece(const char* name, const char* material, Vector3 at = {})
    {
        auto& renderer = Child(Template(), name, at).AddComponent<MeshRenderer>();
        // Each piece gets a material of its own with the same starting colour. A test can
        // therefore tell a recoloured piece from an untouched one by comparing with (0.1, 0.2,
        // 0.3).
        Material& shared = Material::Create(Shader::Standard(), material);
        shared.SetColor(Color(0.1f, 0.2f, 0.3f, 1));
        renderer.sharedMaterials = {&shared};
        return renderer;
    }

    // The names are taken by value so that they can be moved into the list. The returned component
    // can still be changed by the test, as the look-choosing test does with `levelsPerLook`.
    LevelLook& AddLook(std::vector<std::string> names)
    {
        LevelLook& look = GameObject::Create("LevelLook").AddComponent<LevelLook>();
        for (std::string& name : names) {
            look.looks.push_back({std::move(name)});
        }
        return look;
    }

    /// The built copy's renderer of that name.
    MeshRenderer& Built(const char* name)
    {
        // The search starts at the root above the player, so it finds the piece in the built level
        // and not the template's piece of the same name. It needs `Build()` to have run and the
        // name to exist, since the result is used without a check.
        return *player->transform().Root().Find(name)->GetComponent<MeshRenderer>();
    }
};

TEST_F(LevelLookTest, TheGroupOfFiveTemplatesChoosesTheLookAndTheLooksComeRound)
{
    LevelLook& look = AddLook({"a", "b", "c"});
    EXPECT_EQ(look.LookFor(0), "a");
    EXPECT_EQ(look.LookFor(4), "a");
    EXPECT_EQ(look.LookFor(5), "b");
    // With five levels a look, 14 / 5 is 2, the third look; 15 / 5 is 3, which wraps round the
    // three looks to 0, the first.
    EXPECT_EQ(look.LookFor(14), "c");
    EXPECT_EQ(look.LookFor(15), "a");
    // Zero must not reach the division. Counted as one level a look, index 1 gives 1 / 1 = 1, the
    // second look.
    look.levelsPerLook = 0;
    EXPECT_EQ(look.LookFor(1), "b") << "fewer than one level a look counts as one";
    look.looks.clear();
    // With no looks there is nothing to wrap round, so the answer is empty and not an index into
    // an empty list.
    EXPECT_EQ(look.LookFor(0), std::nullopt);
}

TEST_F(LevelLookTest, TheBuiltLevelTakesTheLooksSkyColoursAndScenery)
{
    const MeshRenderer& rail = AddPiece("Rail", "Rail");
    // The look is expected to leave this material name alone, which shows that only the materials
    // it lists are replaced.
    AddPiece("Other", "Unlooked");
    // The height is not zero on purpose: scenery left at a default height of 0 would fail the
    // ground check below.
    AddPiece("Ground", "Ground", {0, -3, 0});
    AddLook({Canyon});
    Build();
    const std::optional<LookSettings> canyon = LookSettings::Load(Canyon);
    ASSERT_TRUE(canyon);

    EXPECT_EQ(Sky::CurrentColors().horizon, canyon->sky.horizon);
    const Material& looked = *Built("Rail").sharedMaterial();
    EXPECT_NE(&looked, rail.sharedMaterial()) << "a copy takes the colour";
    EXPECT_EQ(looked.Name(), "Rail");
    const auto railColour = std::find_if(canyon->materials.begin(), canyon->materials.end(),
                                         [](const auto& r) { return r.material == "Rail"; });
    // Stops the test here if the canyon look no longer lists the rail, because the next line reads
    // through the iterator.
    ASSERT_NE(railColour, canyon->materials.end());
    // The first colour entry is taken to be `_Color`, so the rail's entry in the look file has to
    // keep that colour first.
    EXPECT_EQ(looked.GetColor("_Color"), railColour->colors[0].second);
    EXPECT_EQ(rail.sharedMaterial()->GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 1))
        << "the shared one stays";
    EXPECT_EQ(Built("Other").sharedMaterial()->Name(), "Unlooked");
    EXPECT_EQ(Built("Other").sharedMaterial()->GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 1));

    const Transform* scenery = player->transform().Root().Find("LookScenery");
    ASSERT_NE(scenery, nullptr);
    // Without this the loop below could pass over no pieces at all and prove nothing about them.
    ASSERT_GT(scenery->ChildCount(), 10);
    float nearest = 1000;
    for (int i = 0; i < scenery->ChildCount(); ++i) {
        const Vector3 at = scenery->GetChild(i).Position();
        EXPECT_FLOAT_EQ(at.y, -3) << "on the level's ground";
        nearest = std::min(nearest, std::abs(at.x));
    }
    // The curve runs along z: every piece stands beside it, no nearer than the look allows.
    float allowed = 1000;
    // The nearest piece is not matched to its own kind, so it is held to the smallest near edge of
    // all kinds. With kinds starting at 5 and 9 from the curve, the limit would be 5.
    for (const LookSettings::Scenery& piece : canyon->scenery) {
        allowed = std::min(allowed, piece.side.x);
    }
    EXPECT_GE(nearest, allowed);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(LevelLookTest, ALookThatDoesNotLoadLeavesTheLevelAsItWas)
{
    AddPiece("Rail", "Rail");
    const LevelLook& look = AddLook({"settings/looks/Missing.json"});
    Build();
    // Exactly one error: the failure is reported, but not once more for each part of the look that
    // could not be applied.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(look.Applied(), std::nullopt);
    EXPECT_EQ(Sky::Current(), nullptr);
    EXPECT_EQ(Built("Rail").sharedMaterial()->GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(player->transform().Root().Find("LookScenery"), nullptr);
}

class ShippedLooksTest : public ShippedAssetsTest {
protected:
    /// Scene 0 built for the level counter, after its first frame.
    const LevelLook& Load(int counter)
    {
        // The counter is stored before the scene loads, because the level to build, and with it
        // the look, follows from the stored value.
        LevelProgress(counter).Store();
        EXPECT_TRUE(SceneManager::LoadSceneNow(0));
        Frames(1);
        return *scene().FindFirstObjectByType<LevelLook>();
    }

    /// The material the scene's first renderer of a material so named draws with.
    const Material* Drawn(std::string_view name)
    {
        // Goes through the roots in order and returns the first match, or null if there is none. A
        // look's copy keeps the name of the material it replaces, so this finds either the copy or
        // the shared one, and callers tell them apart by address.
        for (Transform* root : scene().Roots()) {
            for (const Renderer* renderer : root->gameObject().GetComponentsInChildren<Renderer>(true)) {
                if (const Material* material = renderer->sharedMaterial();
                    material && material->Name() == name) {
                    return material;
                }
            }
        }
        return nullptr;
    }

    AnalyticsRecorder analytics;
};

TEST_F(ShippedLooksTest, EachGroupOfFiveTemplatesHasItsOwnLook)
{
    const int templates = static_cast<int>([&] {
        // The scene has to be loaded once before the number of templates can be asked, since the
        // list belongs to the scene's game manager.
        Load(0);
        return GameManager::Instance().levels.size();
    }());
    std::vector<std::string> applied;
    std::vector<Color> horizons;
    std::vector<Color> grounds;
    for (int counter = 0; counter < templates; ++counter) {
        const LevelLook& look = Load(counter);
        ASSERT_TRUE(look.Applied()) << "template " << counter;
        applied.push_back(*look.Applied());
        horizons.push_back(Sky::CurrentColors().horizon);
        ASSERT_NE(Drawn("Ground"), nullptr);
        grounds.push_back(Drawn("Ground")->GetColor("_Color"));
    }
    for (int i = 0; i < templates; ++i) {
        // Whole-number division rounds down to the start of the group: for 13, 13 / 5 * 5 is 10.
        // The 5 is written out here, so it has to agree with the levels a look set in the scene.
        const int first = i / 5 * 5;
        EXPECT_EQ(applied[i], applied[first]) << "template " << i;
        // Each template is compared with the one five before it, such as 12 with 7, so
        // neighbouring groups must differ while groups further apart may share a look.
        if (i >= 5) {
            EXPECT_NE(applied[i], applied[i - 5]) << "template " << i;
            EXPECT_NE(horizons[i], horizons[i - 5]) << "template " << i;
            EXPECT_NE(grounds[i], grounds[i - 5]) << "template " << i;
        }
    }
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(ShippedLooksTest, LevelsOfOneLookShareItsMaterialsAndTheSharedOnesNeverChange)
{
    // Counters 5 and 6 both fall in the second group, so two scene loads ask for the same look.
    Load(5);
    const Material* first = Drawn("Rail");
    Load(6);
    EXPECT_EQ(Drawn("Rail"), first) << "made once per look in a runtime, not at every scene load";
    const auto& shared =
        static_cast<const Material&>(ResourceTypes::Load(typeid(Material), "materials/Rail.json"));
    // The shared material comes from its asset, and the look must have coloured a different
    // object. Otherwise the rail's colour would leak into levels of other looks.
    EXPECT_NE(&shared, first);
    // This is the colour in the rail's own asset file; a change there needs the same change here.
    EXPECT_EQ(shared.GetColor("_Color"), Color(0.72f, 0.74f, 0.80f, 1));
}

TEST_F(ShippedLooksTest, EveryLookOfScene0LoadsWithItsSceneryAndNoTwoShareASky)
{
    const LevelLook& look = Load(0);
    ASSERT_GE(look.looks.size(), 4u);
    std::set<std::string> skies;
    for (const ResourceName& name : look.looks) {
        const std::optional<LookSettings> settings = LookSettings::Load(name.name);
        ASSERT_TRUE(settings) << name.name;
        EXPECT_FALSE(settings->scenery.empty()) << name.name;
        for (const LookSettings::Scenery& piece : settings->scenery) {
            EXPECT_NE(SceneManager::LoadTemplate(piece.templateName), nullptr) << piece.templateName;
        }
        const Color z = settings->sky.zenith;
        // Two decimals make nearly equal skies count as one: zeniths with red 0.101 and 0.104 both
        // read 0.10. The set then holds fewer entries than there are looks and the last comparison
        // fails.
        skies.insert(fmt::format("{:.2f} {:.2f} {:.2f}", z.r, z.g, z.b));
    }
    EXPECT_EQ(skies.size(), look.looks.size());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

/// Where each piece of the scenery stands and what it draws with, in order.
struct PlacedPiece {
    std::string name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    // Compared by address, so equal pieces draw with the very same material objects, not merely
    // with the same colours.
    std::vector<const Material*> materials;
    // Tells whether the scene object behind the piece is still alive after later loads.
    Ref<GameObject> object;

    // `object` is left out: equality asks whether a piece stands and looks the same, and whether
    // it is the same copy is checked separately.
    bool operator==(const PlacedPiece& other) const
    {
        return std::tie(name, position, rotation, scale, materials) ==
               std::tie(other.name, other.position, other.rotation, other.scale, other.materials);
    }
};

std::vector<PlacedPiece> SceneryOf(const Scene& scene)
{
    std::vector<PlacedPiece> pieces;
    const GameObject* holder = scene.Find("LookScenery");
    // Without a holder the loop never starts and the list is empty, so a level without scenery
    // needs no case of its own.
    for (int i = 0; holder && i < holder->transform().ChildCount(); ++i) {
        Transform& piece = holder->transform().GetChild(i);
        PlacedPiece placed{
            piece.gameObject().Name(),          piece.Position(), piece.Rotation(), piece.LossyScale(), {},
            Ref<GameObject>(piece.gameObject())};
        for (const Renderer* renderer : piece.gameObject().GetComponentsInChildren<Renderer>(true)) {
            placed.materials.push_back(renderer->sharedMaterial());
        }
        pieces.push_back(std::move(placed));
    }
    return pieces;
}

TEST_F(ShippedLooksTest, ALevelOfTheLookShownLastReusesItsSceneryCopiesAndPlacesThemAsAFreshBuildDoes)
{
    // Counters 0 and 1 belong to the same look but are different levels, so going 1, 0, 1 places
    // the same copies three times.
    Load(1);
    const std::vector<PlacedPiece> fresh = SceneryOf(scene());
    ASSERT_GT(fresh.size(), 10u);
    Load(0);
    const std::vector<PlacedPiece> other = SceneryOf(scene());
    EXPECT_NE(other, fresh) << "another level of the look, its own scenery";
    EXPECT_TRUE(other.front().object == fresh.front().object) << "from the same copies";
    Load(1);
    const std::vector<PlacedPiece> again = SceneryOf(scene());
    EXPECT_EQ(again, fresh) << "placed and coloured exactly as the first time";
    // Counts the copies of the first load that outlived two more loads. If one level needs 40
    // pieces and the other 30, at least 30 must survive; the surplus of the larger level may go.
    const auto live = static_cast<std::size_t>(std::count_if(
        fresh.begin(), fresh.end(), [](const PlacedPiece& piece) { return bool(piece.object); }));
    EXPECT_GE(live, std::min(fresh.size(), other.size())) << "copies reused, not made anew";

    // Counter 5 starts the next look, after which not one of the first look's copies may remain.
    Load(5);
    EXPECT_TRUE(std::none_of(fresh.begin(), fresh.end(), [](const PlacedPiece& piece) {
        return bool(piece.object);
    })) << "another look frees the copies of the last one";
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

/// The shipped assets in a scratch folder, the meadow's bushes made solid with a collider.
class UndrawnLooksTest : public ShippedLooksTest {
protected:
    // The folder member exists before this body runs. The bush is rewritten before the assets
    // directory is switched, so whatever loads from the scratch folder sees the solid version.
    UndrawnLooksTest()
    {
        std::filesystem::copy(SPLITRAIL_SOURCE_DIR "/assets", assets.Path(),
                              std::filesystem::copy_options::recursive);
        std::ofstream(assets.Path() / "prefabs/scenery/Bush.json") << R"({"objects": [
          {"name": "Bush", "components": [{"type": "SphereCollider"}], "children": [
            {"name": "Big", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]}]}]})";
        Resources::SetAssetsDirectory(assets.Path());
    }
    // The switch is global and would otherwise stay off for the tests that follow.
    ~UndrawnLooksTest() override { Application::SetDrawsFrames(true); }

    /// The scenery beside the track: name and place of each piece, in order.
    std::vector<std::pair<std::string, Vector3>> Placed()
    {
        std::vector<std::pair<std::string, Vector3>> placed;
        const GameObject* level =
            GameManager::Instance().BuiltTemplate() ? scene().Find("LookScenery") : nullptr;
        for (int i = 0; level && i < level->transform().ChildCount(); ++i) {
            const Transform& piece = level->transform().GetChild(i);
            placed.emplace_back(piece.gameObject().Name(), piece.Position());
        }
        return placed;
    }

    TempDir assets;
};

TEST_F(UndrawnLooksTest, WhereNothingIsDrawnOnlySolidSceneryIsPlacedWhereItWouldStandAndNothingRecoloured)
{
    Load(0);
    // The drawn level is the measure: its places, order and material are taken before drawing is
    // turned off and the scene loaded again.
    const std::vector<std::pair<std::string, Vector3>> drawn = Placed();
    const Material* looked = Drawn("Ground");
    Application::SetDrawsFrames(false);
    const LevelLook& look = Load(0);

    std::vector<std::pair<std::string, Vector3>> solid;
    // Only the bushes were given a collider above, so they are the pieces that should remain.
    std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(solid),
                 [](const auto& piece) { return piece.first.find("Bush") != std::string::npos; });
    ASSERT_FALSE(solid.empty());
    ASSERT_LT(solid.size(), drawn.size()) << "the trees stand before the bushes and are left out";
    const std::vector<std::pair<std::string, Vector3>> undrawn = Placed();
    ASSERT_EQ(undrawn.size(), solid.size());
    // Leaving out a tree must not shift the bushes after it, so each one is compared in order with
    // its place in the drawn level. Only x and z are compared, not the height.
    for (std::size_t i = 0; i < solid.size(); ++i) {
        EXPECT_EQ(undrawn[i].first, solid[i].first);
        EXPECT_EQ(undrawn[i].second.x, solid[i].second.x) << i;
        EXPECT_EQ(undrawn[i].second.z, solid[i].second.z) << i;
    }
    EXPECT_TRUE(look.Applied());
    const auto& ground =
        static_cast<const Material&>(ResourceTypes::Load(typeid(Material), "materials/Ground.json"));
    // `looked` comes from the first load and only its address is used here.
    EXPECT_NE(looked, &ground) << "drawn, the ground takes the look's copy";
    EXPECT_EQ(Drawn("Ground"), &ground) << "undrawn, it keeps the shared one";
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

} // namespace
