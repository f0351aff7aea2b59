/*
 * Checks copying of object trees, both into the live scene with Instantiate and into a sleeping
 * scene with Duplicate and DuplicateAll. The fixture builds a small template whose references
 * point inside the tree, back at itself and out of it. In a copy, the inner references must lead
 * to the copied objects and the outer ones must stay as they were. Live copies are awakened once
 * their references are set, while storage copies stay asleep, and a component type that is not
 * registered stops the copy before anything is built.
 */
#include "platform/scene/Instantiate.hpp"

#include "SceneTestTypes.hpp"
#include "platform/core/Errors.hpp"
#include "support/RuntimeFixture.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class InstantiateTest : public RuntimeTest {
protected:
    // A template kept in storage: Root (runner) with a child Arm (target); the runner points at the arm,
    // at itself and at an object of the live scene.
    InstantiateTest()
    {
        root.SetTag("Rig");
        root.transform().SetLocalPosition({1, 0, 0});
        arm.transform().SetParent(&root.transform(), false);
        arm.transform().SetLocalPosition({0, 2, 0});
        runner.anchor = &arm.transform();
        runner.partner = &runner;
        runner.target = &outside;
        runner.links = {&arm, &outside};
        runner.label = "copied";
        runner.legs.foot = &root.transform();
        target.anything = &runner;
        target.note = "arm";
        runner.OnTap.AddPersistentListener(&target, "Hit");
        // This listener is a plain function added at run time. Copies take over only the
        // persistent listener above, so the copied event has no listeners of this kind.
        runner.OnTap.AddListener([] {});
    }

    // Members are initialised in the order they are declared. The scene must come first, then its
    // objects, then the components added to them.
    Scene storage{"Storage", false};
    GameObject& root = storage.CreateGameObject("Root");
    GameObject& arm = storage.CreateGameObject("Arm");
    SceneTestRunner& runner = root.AddComponent<SceneTestRunner>();
    SceneTestTarget& target = arm.AddComponent<SceneTestTarget>();
    GameObject& outside = GameObject::Create("Outside");
};

TEST_F(InstantiateTest, CopiesTheTreeIntoTheLiveSceneWithReferencesRepointed)
{
    GameObject& copy = Instantiate(root);

    EXPECT_EQ(&copy.GetScene(), &scene());
    EXPECT_EQ(copy.Name(), "Root");
    EXPECT_EQ(copy.Tag(), "Rig");
    ASSERT_EQ(copy.transform().ChildCount(), 1);
    GameObject& copiedArm = copy.transform().GetChild(0).gameObject();
    auto& r = *copy.GetComponent<SceneTestRunner>();
    auto& t = *copiedArm.GetComponent<SceneTestTarget>();
    // References to objects inside the template must lead to their counterparts in the copy,
    // whatever the type of the reference.
    EXPECT_EQ(r.anchor, Ref<Transform>(&copiedArm.transform()));
    EXPECT_EQ(r.partner, Ref<SceneTestRunner>(&r));
    EXPECT_EQ(r.legs.foot, Ref<Transform>(&copy.transform()));
    // The outside object is not part of the tree, so the copy refers to the very same object as
    // the template does.
    EXPECT_EQ(r.target, Ref<GameObject>(&outside));
    EXPECT_EQ(r.links[0], Ref<GameObject>(&copiedArm));
    EXPECT_EQ(r.links[1], Ref<GameObject>(&outside));
    EXPECT_EQ(t.anything, Ref<Object>(&r));
    EXPECT_EQ(t.note, "arm");
    EXPECT_EQ(r.label, "copied");
    EXPECT_EQ(r.OnTap.GetPersistentTarget(0), Ref<Object>(&t));
    EXPECT_EQ(r.OnTap.ListenerCount(), 0);
    // The arm sits at (0, 2, 0) below a root at (1, 0, 0), which adds up to (1, 2, 0) in the
    // world.
    EXPECT_EQ(copiedArm.transform().Position(), Vector3(1, 2, 0));
    EXPECT_EQ(r.awakes, 1);
    // References and children have to be in place before Awake runs, because a component may use
    // them there. The runner records what it saw at that moment.
    EXPECT_TRUE(r.partnerSetAtAwake);
    EXPECT_EQ(r.childrenAtAwake, 1);
    // The template lives in a sleeping scene, so copying it must neither wake it nor add objects
    // to its storage.
    EXPECT_EQ(runner.awakes, 0);
    EXPECT_EQ(storage.ObjectCount(), 2);
}

TEST_F(InstantiateTest, PlacesTheCopyAsAsked)
{
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    const Quaternion quarter = Quaternion::Euler(0, 90, 0);

    GameObject& plain = Instantiate(root);
    GameObject& underParent = Instantiate(root, &parent.transform());
    GameObject& placed = Instantiate(root, Vector3(0, 0, 3), quarter);
    GameObject& placedUnderParent = Instantiate(root, Vector3(0, 0, 3), quarter, &parent.transform());

    EXPECT_EQ(plain.transform().Position(), Vector3(1, 0, 0));
    EXPECT_EQ(underParent.transform().Parent(), &parent.transform());
    // Given only a parent, the copy keeps its local position of (1, 0, 0), so below a parent at x
    // = 10 it ends up at x = 11.
    EXPECT_EQ(underParent.transform().Position(), Vector3(11, 0, 0));
    EXPECT_EQ(placed.transform().Position(), Vector3(0, 0, 3));
    EXPECT_NEAR(placed.transform().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(placedUnderParent.transform().Parent(), &parent.transform());
    // A position passed in is a world position even with a parent. The copy stays at (0, 0, 3) and
    // is not shifted to x = 10.
    EXPECT_TRUE(Vector3::Distance(placedUnderParent.transform().Position(), Vector3(0, 0, 3)) < 1e-5f);
}

TEST_F(InstantiateTest, ACopyOfALiveComponentReturnsItsCounterpart)
{
    GameObject& live = Instantiate(root);
    auto& original = *live.GetComponent<SceneTestRunner>();

    // Passing a component copies its whole object with the children, and returns the matching
    // component on the new object.
    SceneTestRunner& copy = Instantiate(original);

    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.partner, Ref<SceneTestRunner>(&copy));
    EXPECT_EQ(copy.gameObject().transform().GetChild(0).gameObject().Name(), "Arm");
}

TEST_F(InstantiateTest, ADuplicateStaysInStorageAsleepWithItsReferencesInsideIt)
{
    // The false makes this a scene of the same sleeping kind as the storage, and Duplicate accepts
    // such a scene as its destination.
    Scene other("Other", false);

    GameObject& copy = Duplicate(root, other);

    EXPECT_EQ(&copy.GetScene(), &other);
    EXPECT_EQ(other.ObjectCount(), 2);
    // The copy keeps the local position of the template, and its runner has not been awakened.
    EXPECT_EQ(copy.transform().LocalPosition(), Vector3(1, 0, 0));
    auto& r = *copy.GetComponent<SceneTestRunner>();
    EXPECT_EQ(r.anchor, Ref<Transform>(&copy.transform().GetChild(0)));
    EXPECT_EQ(r.target, Ref<GameObject>(&outside));
    EXPECT_EQ(r.awakes, 0);
    EXPECT_THROW(Duplicate(root, scene()), ArgumentError) << "a live copy is Instantiate's";
}

TEST_F(InstantiateTest, DuplicatingSeveralTreesRepointsReferencesBetweenThem)
{
    GameObject& second = storage.CreateGameObject("Second");
    auto& secondTarget = second.AddComponent<SceneTestTarget>();
    // The second tree refers to a child of the first, and the first refers to the second.
    // Whichever tree is copied first, one of these references points at a tree not yet copied, so
    // repointing has to cover all the trees together.
    secondTarget.anything = &target;
    runner.target = &second;
    Scene other("Other", false);
    GameObject* const originals[] = {&root, &second};

    const std::vector<GameObject*> copies = DuplicateAll(originals, other);

    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->Name(), "Root");
    EXPECT_EQ(copies[1]->Name(), "Second");
    // Three objects are expected: Root, its child Arm, and Second.
    EXPECT_EQ(other.ObjectCount(), 3);
    auto& r = *copies[0]->GetComponent<SceneTestRunner>();
    GameObject& copiedArm = copies[0]->transform().GetChild(0).gameObject();
    EXPECT_EQ(r.target, Ref<GameObject>(copies[1]));
    EXPECT_EQ(r.links[1], Ref<GameObject>(&outside));
    EXPECT_EQ(copies[1]->GetComponent<SceneTestTarget>()->anything,
              Ref<Object>(copiedArm.GetComponent<SceneTestTarget>()));
    EXPECT_THROW(DuplicateAll(originals, scene()), ArgumentError) << "a live copy is Instantiate's";
}

TEST_F(InstantiateTest, AnUnregisteredComponentTypeRefusesTheCopyAndBuildsNothing)
{
    // The type sits on the child and not on the root, so the refusal has to take the whole tree
    // into account.
    arm.AddComponent<SceneTestUnregistered>();
    const int objects = scene().ObjectCount();
    const int awakes = SceneTestRunner::TotalAwakes();

    EXPECT_THROW(Instantiate(root), ArgumentError);

    // Unchanged counts of objects and awakes show that no half-built copy was left behind and no
    // runner was started.
    EXPECT_EQ(scene().ObjectCount(), objects);
    EXPECT_EQ(SceneTestRunner::TotalAwakes(), awakes);
}

} // namespace
