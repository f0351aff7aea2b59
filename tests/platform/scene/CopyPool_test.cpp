// Copies kept across scene loads: placed where Instantiate would place them, taken back whole when the
// scene they stand in is replaced, reused with their placement reset, and never kept when changed.
#include "platform/scene/CopyPool.hpp"

#include "SceneTestAssets.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Instantiate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

/// Counts its lifecycle steps in a log shared by every instance.
class PoolTestLife : public Behaviour {
public:
    template <class V> void Reflect(V&) {}

    // The list outlives each test, so it has to be cleared before a test compares it.
    static std::vector<std::string>& Steps()
    {
        static std::vector<std::string> steps;
        return steps;
    }

protected:
    // The object's name is part of the entry. The component sits on the child, so a copy records
    // "Awake Crown", not "Awake Tree".
    void Awake() override { Steps().push_back("Awake " + gameObject().Name()); }
    void OnEnable() override { Steps().push_back("OnEnable " + gameObject().Name()); }
    void OnDisable() override { Steps().push_back("OnDisable " + gameObject().Name()); }
    void OnDestroy() override { Steps().push_back("OnDestroy " + gameObject().Name()); }
};

} // namespace

SPLITRAIL_COMPONENT(PoolTestLife)

namespace {

class CopyPoolTest : public SceneDataTest {
protected:
    // The order matters: both files must exist before the scene list is read, and the list must be
    // loaded before index 0 can be. The original is built last, in its own scene, so later loads
    // of the live scene leave it standing.
    CopyPoolTest()
    {
        WriteAsset("scenes/scenes.json", R"({"scenes": ["scenes/Main.json"]})");
        WriteAsset("scenes/Main.json", R"({"objects": [{"name": "Level"}]})");
        SceneManager::LoadSceneList();
        Load();
        // The original, as a template stands: in storage, out of the live scene.
        GameObject& tree = templates.CreateGameObject("Tree");
        // Neither scale nor offset is a default, so a copy that loses one of them shows up. Under
        // an unscaled, unturned parent the crown stands 3 * 2 = 6 above the tree.
        tree.transform().SetLocalScale({2, 2, 2});
        GameObject& crown = templates.CreateGameObject("Crown");
        crown.transform().SetParent(&tree.transform(), false);
        crown.transform().SetLocalPosition({0, 3, 0});
        crown.AddComponent<PoolTestLife>();
        original = &tree;
        // Drops whatever was recorded while the original was built, so tests count only the steps
        // of copies.
        PoolTestLife::Steps().clear();
    }

    // Replaces the live scene with a new one, so references obtained from Level() before the call
    // must not be used afterwards.
    void Load() { ASSERT_TRUE(SceneManager::LoadSceneNow(0)); }

    // Looks the object up on each call because a load replaces it. The result of Find is used
    // unchecked, so a loaded scene must be live.
    Transform& Level() { return scene().Find("Level")->transform(); }

    // Copy i stands at x = 10 * i and is turned by 30 * i degrees: a count of 3 gives x of 0, 10
    // and 20 with turns of 0, 30 and 60.
    std::vector<GameObject*> Place(CopyPool& pool, int count)
    {
        std::vector<CopyPool::Pose> poses;
        for (int i = 0; i < count; ++i) {
            poses.push_back({{10.0f * i, 0, 1}, Quaternion::Euler(0, 30.0f * i, 0)});
        }
        const auto placed = pool.Place(poses, Level());
        // Copies the pointers into a vector of its own, so a test can still compare them after
        // placing again.
        return {placed.begin(), placed.end()};
    }

    Scene templates{"Templates", false};
    GameObject* original = nullptr;
};

TEST_F(CopyPoolTest, CopiesStandWhereInstantiateWouldPutThem)
{
    // The parent is moved and turned so that a mix-up between local and world placement changes
    // the numbers.
    Level().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 45, 0));
    CopyPool pool(*original);
    const auto first = Place(pool, 2);
    Load();
    // The load brought a new Level in its default place, so the pose has to be set again before
    // the comparison.
    Level().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 45, 0));
    const auto again = Place(pool, 2);
    EXPECT_EQ(again, first) << "the same copies, reused";
    for (int i = 0; i < 2; ++i) {
        // The reference copy gets the same position, rotation and parent as pose i in Place, so
        // the two can be compared value by value.
        const GameObject& made =
            Instantiate(*original, {10.0f * i, 0, 1}, Quaternion::Euler(0, 30.0f * i, 0), &Level());
        const Transform& reused = again[static_cast<std::size_t>(i)]->transform();
        EXPECT_EQ(reused.Parent(), &Level());
        EXPECT_EQ(reused.LocalPosition(), made.transform().LocalPosition());
        EXPECT_EQ(reused.LocalRotation(), made.transform().LocalRotation());
        EXPECT_EQ(reused.LocalScale(), made.transform().LocalScale());
        // The child's world position combines the placement of parent, copy and crown, which
        // catches a fault in any one of them.
        EXPECT_EQ(reused.GetChild(0).Position(), made.transform().GetChild(0).Position());
    }
}

TEST_F(CopyPoolTest, ASceneLoadTakesTheCopiesBackAndPlacingThemAgainBuildsNothing)
{
    CopyPool pool(*original);
    Place(pool, 3);
    // Each copy records Awake and OnEnable, so three copies give 3 * 2 = 6 steps.
    EXPECT_EQ(PoolTestLife::Steps().size(), 6u) << "three copies awake and enabled";
    PoolTestLife::Steps().clear();
    Load();
    EXPECT_EQ(pool.IdleCount(), 3);
    EXPECT_EQ(pool.PlacedCount(), 0);
    EXPECT_EQ(PoolTestLife::Steps(), std::vector<std::string>(3, "OnDisable Crown"))
        << "disabled as they leave, not destroyed";
    PoolTestLife::Steps().clear();

    // Counted after the load has removed the old scene, so only the placing that follows can
    // change the number.
    const int objects = static_cast<int>(ObjectSlots::LiveCount());
    Place(pool, 3);
    EXPECT_EQ(static_cast<int>(ObjectSlots::LiveCount()), objects) << "nothing new";
    EXPECT_EQ(PoolTestLife::Steps(), std::vector<std::string>(3, "OnEnable Crown")) << "no second Awake";
    EXPECT_EQ(Level().ChildCount(), 3);
    EXPECT_EQ(pool.IdleCount(), 0);
    EXPECT_EQ(pool.PlacedCount(), 3);
}

TEST_F(CopyPoolTest, IdleCopiesLeftOverAreFreedAndMoreAreMadeWhenNeeded)
{
    CopyPool pool(*original);
    Place(pool, 4);
    Load();
    PoolTestLife::Steps().clear();
    // Of four idle copies one is needed: the other three are destroyed first, then the kept one is
    // enabled. OnDisable is absent because they were already disabled when their scene went.
    Place(pool, 1);
    EXPECT_EQ(pool.IdleCount(), 0);
    EXPECT_EQ(PoolTestLife::Steps(), (std::vector<std::string>{"OnDestroy Crown", "OnDestroy Crown",
                                                               "OnDestroy Crown", "OnEnable Crown"}));
    Load();
    // One copy is idle at this point, so one is reused and two more have to be made.
    Place(pool, 3);
    EXPECT_EQ(Level().ChildCount(), 3);
    EXPECT_EQ(pool.PlacedCount(), 3);
}

TEST_F(CopyPoolTest, AChangedCopyGoesWithItsSceneAndAMovedPartIsReset)
{
    // Each of the four copies is changed in a different way: the first is destroyed whole, the
    // second loses its child, the third gains one, and the fourth loses a component.
    CopyPool pool(*original);
    const auto placed = Place(pool, 4);
    Destroy(placed[0]);
    Destroy(&placed[1]->transform().GetChild(0).gameObject());
    // Lets the first two destructions be carried out before the load. The component removed below
    // gets no such frame, so a removal still pending at the load is covered too.
    Frames(1);
    GameObject::Create("Extra").transform().SetParent(&placed[2]->transform(), false);
    Destroy(placed[3]->transform().GetChild(0).gameObject().GetComponent<PoolTestLife>());
    Load();
    EXPECT_EQ(pool.IdleCount(), 0) << "none is what was placed any more";

    // No copy is idle here, so this one is newly made and has the original's shape.
    const auto fresh = Place(pool, 1);
    Transform& crown = fresh[0]->transform().GetChild(0);
    crown.SetLocalPosition({5, 5, 5});
    crown.gameObject().SetActive(false);
    Load();
    ASSERT_EQ(pool.IdleCount(), 1) << "a moved part is no change of shape";
    const auto reused = Place(pool, 1);
    // The crown was left at (5, 5, 5) and inactive; reuse brings back the original's offset and
    // its active state.
    EXPECT_EQ(reused[0]->transform().GetChild(0).LocalPosition(), Vector3(0, 3, 0));
    EXPECT_TRUE(reused[0]->transform().GetChild(0).gameObject().ActiveInHierarchy());
}

TEST_F(CopyPoolTest, ACopyBeingDestroyedAtTheLoadIsNotKept)
{
    CopyPool pool(*original);
    const auto placed = Place(pool, 2);
    // No frame runs between this call and the load, so the copy is still waiting to be destroyed
    // when the pool takes the others back.
    Destroy(placed[1]);
    Load();
    EXPECT_EQ(pool.IdleCount(), 1);
}

TEST_F(CopyPoolTest, FreeingThePoolFreesItsIdleCopiesAndLeavesPlacedOnesToTheirScene)
{
    // The reference reads as false once its object is gone, so it can be tested after the pool's
    // block has ended.
    Ref<GameObject> idle;
    {
        CopyPool pool(*original);
        idle = *Place(pool, 1)[0];
        // The load turns the placed copy into an idle one, which the pool then owns and frees at
        // the end of the block.
        Load();
        ASSERT_TRUE(idle);
    }
    EXPECT_FALSE(idle);
    Ref<GameObject> standing;
    {
        CopyPool pool(*original);
        standing = *Place(pool, 1)[0];
    }
    EXPECT_TRUE(standing) << "a placed copy belongs to its scene";
    Load();
    EXPECT_FALSE(standing) << "and goes with it, no pool listening any more";
}

} // namespace
