// The rails and supports a level's track lays when the level is built: where they go, the gaps pieces ask
// for, and that a foot's trigger meets them as it met the rails levels used to store.
#include "game/RailTrack.hpp"

#include "game/TrackPlacement.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/spline/Spline.hpp"
#include "support/RuntimeFixture.hpp"

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Keeps the names of the objects its trigger starts touching.
class Touches : public Behaviour {
public:
    // In order of contact, with a repeated entry listed again, so a comparison with the whole list
    // also catches touches that should not happen.
    std::vector<std::string> names;

protected:
    void OnTriggerEnter(Collider& other) override { names.push_back(other.gameObject().Name()); }
};

class RailTrackTest : public RuntimeTest {
protected:
    /// A level template in storage: a straight 30-unit track along +Z, and pieces the test adds.
    GameObject& Level()
    {
        // The level is a member shared by the whole test, so calling this twice would give it two
        // tracks. Tests that change settings call it once and then instantiate the level
        // themselves.
        GameObject& track = storage.CreateGameObject("Track");
        track.transform().SetParent(&level.transform(), false);
        track.AddComponent<Spline>().nodes = {{0, 0, 0}, {0, 0, 30}};
        rails = &track.AddComponent<RailTrack>();
        rails->railMaterial = &Material::Create();
        return level;
    }

    // The distance runs along the track, and a negative one counts back from its end: -1 on the
    // 30-unit track means 29. The gap is the full length kept free of rails, centred on that
    // point.
    TrackPlacement& Piece(float distance, float railGap)
    {
        GameObject& piece = storage.CreateGameObject("Piece");
        piece.transform().SetParent(&level.transform(), false);
        auto& placement = piece.AddComponent<TrackPlacement>();
        placement.distance = distance;
        placement.railGap = railGap;
        return placement;
    }

    static std::vector<Transform*> Children(GameObject& built, const char* path)
    {
        std::vector<Transform*> children;
        const Transform* group = built.transform().Find(path);
        // A missing group is reported and gives an empty list. ASSERT_NE cannot be used in a
        // function that returns a value, so the loop tests the pointer itself.
        EXPECT_NE(group, nullptr) << path;
        for (int i = 0; group && i < group->ChildCount(); ++i) {
            children.push_back(&group->GetChild(i));
        }
        return children;
    }

    // Must stay declared before the level, which is created in it during construction.
    Scene storage{"Templates", false};
    GameObject& level = storage.CreateGameObject("Level");
    // Null until Level() has run. It points at the template's component, not a copy's, so settings
    // changed through it count only for levels instantiated afterwards.
    RailTrack* rails = nullptr;
};

TEST_F(RailTrackTest, ABuiltLevelHasTwoRailsASegmentAndASupportEverySpacing)
{
    GameObject& built = Instantiate(Level());

    EXPECT_EQ(level.transform().Find("Track/Rails"), nullptr) << "the template keeps only the track";
    const std::vector<Transform*> laid = Children(built, "Track/Rails");
    // 30 units in segments of 3 make 10 segments with two rails each.
    ASSERT_EQ(laid.size(), 20u);
    EXPECT_EQ(laid[0]->gameObject().Name(), "Rail000L");
    EXPECT_EQ(laid[19]->gameObject().Name(), "Rail009R");
    for (std::size_t i = 0; i < laid.size(); ++i) {
        // Rails are laid in pairs, left before right, so an even index is a left rail. The halved
        // index is the segment: rail 5 is the right one of segment 2, centred at 1.5 + 3 * 2 =
        // 7.5.
        const float side = i % 2 == 0 ? -0.45f : 0.45f;
        const float along = 1.5f + 3.0f * static_cast<float>(i / 2);
        EXPECT_LT(Vector3::Distance(laid[i]->Position(), {side, 0, along}), 1e-4f) << i;
        // The extra 0.02 in length makes neighbouring rails overlap slightly, leaving no slit at
        // the joints.
        EXPECT_EQ(laid[i]->LocalScale(), Vector3(0.16f, 0.12f, 3.02f));
        const auto* box = laid[i]->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsTrigger());
        // The box is a unit cube that the transform's scale stretches, so the trigger has the same
        // extent as the scale checked above.
        EXPECT_EQ(box->Size(), Vector3::One());
        const auto* mesh = laid[i]->gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->sharedMaterial(), rails->railMaterial.Get());
        EXPECT_EQ(laid[i]->gameObject().Tag(), "Untagged") << "neither an obstacle nor a gate";
    }
    const std::vector<Transform*> supports = Children(built, "Track/Supports");
    // A spacing of 12 on 30 units gives supports at 0, 12 and 24. Scale 6 on a cylinder two units
    // tall makes a column 12 high, which centred at -6.1 reaches from -12.1 up to -0.1, just under
    // the rails.
    ASSERT_EQ(supports.size(), 3u);
    EXPECT_LT(Vector3::Distance(supports[1]->Position(), {0, -6.1f, 12}), 1e-4f);
    EXPECT_EQ(supports[1]->LocalScale(), Vector3(0.35f, 6, 0.35f));
}

TEST_F(RailTrackTest, PiecesLeaveTheGapsTheyAskForAndOffsetSupportsComeInPairs)
{
    Level();
    // The gap runs from 12.5 to 17.5 and takes out the segments centred at 13.5 and 16.5. The next
    // piece's gap, 28 to 30, takes the one at 28.5: three segments of two rails, leaving 14 of 20.
    Piece(15, 5);
    Piece(-1, 2);
    rails->supportOffset = 1;

    GameObject& built = Instantiate(level);

    std::vector<float> along;
    for (const Transform* rail : Children(built, "Track/Rails")) {
        along.push_back(rail->Position().z);
    }
    EXPECT_EQ(along.size(), 14u) << "the two segments around 15 and the last one are left out";
    for (float z : along) {
        EXPECT_GT(std::abs(z - 15), 2.5f);
        EXPECT_GT(std::abs(z - 29), 1.0f);
    }
    std::vector<Transform*> pillars;
    std::vector<Transform*> arms;
    for (Transform* piece : Children(built, "Track/Supports")) {
        (piece->gameObject().Name().starts_with("Pillar") ? pillars : arms).push_back(piece);
    }
    // Each of the three support places now has two columns, one on either side, instead of one in
    // the middle.
    ASSERT_EQ(pillars.size(), 6u);
    EXPECT_NEAR(pillars[0]->Position().x, -1, 1e-5f);
    EXPECT_NEAR(pillars[1]->Position().x, 1, 1e-5f);
    ASSERT_EQ(arms.size(), 6u) << "an arm from each column to its rail";
    // The arm starts at the rail's outer side, 0.45 + 0.08 = 0.53, and ends at the column at 1, so
    // its centre lies at 0.765.
    EXPECT_NEAR(arms[1]->Position().x, (rails->gauge / 2 + rails->railSection.x / 2 + 1) / 2, 1e-5f)
        << "from the rail's outer side: nothing between the rails";
}

TEST_F(RailTrackTest, LeaningSupportsStandWithTheirFeetOutAndTheirHeadsBesideTheRails)
{
    Level();
    rails->supportOffset = 1;
    // The offset now places only the column's head; the foot stands at 4, further out, which makes
    // the column lean.
    rails->supportFoot = 4;

    GameObject& built = Instantiate(level);

    std::vector<const Transform*> pillars;
    for (const Transform* piece : Children(built, "Track/Supports")) {
        if (piece->gameObject().Name().starts_with("Pillar")) {
            pillars.push_back(piece);
        }
    }
    ASSERT_GE(pillars.size(), 2u);
    // Taking the ends through the transform tests position, turn and length together. A leaning
    // column must be longer than an upright one: 3 units outward over a drop of 12 need about
    // 12.37.
    for (const Transform* pillar : {pillars[0], pillars[1]}) {
        // The ends of the column's axis, a cylinder two units tall at scale one.
        const Vector3 head = pillar->TransformPoint({0, 1, 0});
        const Vector3 foot = pillar->TransformPoint({0, -1, 0});
        // The column's centre lies between head and foot on the same side, at 2.5 or -2.5, so its
        // sign tells which side to expect.
        const float side = pillar->Position().x > 0 ? 1.0f : -1.0f;
        EXPECT_NEAR(head.x, side * 1, 1e-3f);
        EXPECT_NEAR(head.y, -0.1f, 1e-3f);
        EXPECT_NEAR(foot.x, side * 4, 1e-3f);
        EXPECT_NEAR(foot.y, rails->groundHeight - 0.1f, 1e-3f);
    }
}

TEST_F(RailTrackTest, ACopyOfABuiltLevelKeepsOneSetOfRails)
{
    GameObject& built = Instantiate(Level());
    // The source already holds its laid rails and supports. The copy brings them along, so laying
    // again would double every trigger; the two children are the one Rails group and the one
    // Supports group.
    GameObject& again = Instantiate(built);

    EXPECT_EQ(Children(again, "Track/Rails").size(), 20u);
    EXPECT_EQ(again.transform().Find("Track")->ChildCount(), 2);
}

// A node thrown far off (as a slip of the keyboard in a level file does) or a tiny segment would lay
// pieces until memory ran out, and past a float sum's reach the laying loop never ended: the track refuses
// with one line naming it and lays nothing.
TEST_F(RailTrackTest, ATrackThatWouldTakeTooManyPiecesLaysNoneAndSaysWhy)
{
    struct Case {
        const char* name;
        std::vector<Vector3> nodes;
        float segmentLength;
        float supportSpacing;
    };
    // At 1.3e11 neighbouring floats are 8192 apart, so adding a segment of 3 changes nothing. The
    // other two cases would need about 30 million segments or supports on an ordinary track.
    const Case cases[] = {
        {"a node far off", {{0, 0, 0}, {0, 0, 14}, {1.3e11f, 7, 190}}, 3, 12},
        {"a tiny segment", {{0, 0, 0}, {0, 0, 30}}, 1e-6f, 12},
        {"tiny support spacing", {{0, 0, 0}, {0, 0, 30}}, 3, 1e-6f},
    };
    Level();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases edit the one template, so each sets every value it depends on, leaving nothing
        // over from the case before.
        level.transform().Find("Track")->gameObject().GetComponent<Spline>()->nodes = c.nodes;
        rails->segmentLength = c.segmentLength;
        rails->supportSpacing = c.supportSpacing;
        log.Clear();

        GameObject& built = Instantiate(level);

        // Neither group may exist, even where only the supports would be too many.
        EXPECT_EQ(built.transform().Find("Track")->ChildCount(), 0);
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 matches only at the beginning, so the line has to start with the
        // track's name.
        EXPECT_EQ(errors[0].rfind("RailTrack on 'Track': a curve ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("no rails laid"), std::string::npos) << errors[0];
        DestroyImmediate(&built);
    }
}

TEST_F(RailTrackTest, AFootTriggerMeetsTheRailItStandsOn)
{
    Instantiate(Level());
    GameObject& foot = GameObject::Create("Foot");
    // Over the right rail at 0.45, and at 7 inside segment 2, which runs from 6 to 9. The sphere
    // of radius 0.1 dips into the rail's top at 0.06 and stays clear of both the joints and the
    // left rail.
    foot.transform().SetPosition({0.45f, 0.05f, 7});
    auto& sphere = foot.AddComponent<SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(0.1f);
    auto& touches = foot.AddComponent<Touches>();

    // Several frames, so that a resting contact reported as a new entry each time would lengthen
    // the list.
    Frames(3);

    EXPECT_EQ(touches.names, std::vector<std::string>{"Rail002R"});
}

} // namespace
