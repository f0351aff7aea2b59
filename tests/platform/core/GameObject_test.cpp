/*
 * Checks how components are found on an object, through its children and parents, and across the
 * scene, and how active state limits those searches. The tests build small trees and mark
 * components with an id, so the order and choice of the results can be read as numbers.
 * RuntimeTest supplies the scene that the objects live in.
 */
#include "platform/core/GameObject.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

namespace {

class Tagged : public Behaviour {
public:
    int id = 0;
};

class Other : public Behaviour {};

// Final classes are told apart by their exact type; their bases still by the class tree.
class Sealed final : public Tagged {};
// Shares only Behaviour with Sealed, so a lookup for one must never return the other.
class Closed final : public Behaviour {};

// Returns the new object already parented, so deeper levels can be built by passing the result
// back in as the next parent.
GameObject& Child(GameObject& parent, const char* name)
{
    auto& child = GameObject::Create(name);
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

} // namespace

using GameObjectTest = RuntimeTest;

TEST_F(GameObjectTest, ComponentsInChildrenAreDepthFirstSelfFirst)
{
    auto& root = GameObject::Create("root");
    auto& a = Child(root, "a");
    auto& a1 = Child(a, "a1");
    auto& b = Child(root, "b");
    // Components are added in the reverse of the expected order, so a result of 1, 2, 3, 4 can
    // come only from walking the tree and not from creation order.
    b.AddComponent<Tagged>().id = 4;
    a1.AddComponent<Tagged>().id = 3;
    a.AddComponent<Tagged>().id = 2;
    root.AddComponent<Tagged>().id = 1;

    std::vector<int> order;
    for (auto* t : root.GetComponentsInChildren<Tagged>()) {
        order.push_back(t->id);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a.GetComponentInChildren<Tagged>()->id, 2);

    // Switching off a also hides a1 below it, which removes ids 2 and 3 and leaves 1 and 4.
    // Passing true brings the inactive ones back.
    a.SetActive(false);
    order.clear();
    for (auto* t : root.GetComponentsInChildren<Tagged>()) {
        order.push_back(t->id);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 4}));
    EXPECT_EQ(root.GetComponentsInChildren<Tagged>(true).size(), 4u);

    // Into a kept list: what it held before goes, the order is the same.
    std::vector<Tagged*> kept{nullptr, nullptr, nullptr};
    // The three null entries must be gone afterwards, or reading t->id below would dereference
    // null.
    root.GetComponentsInChildren(kept, true);
    order.clear();
    for (auto* t : kept) {
        order.push_back(t->id);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    // The starting object is itself inactive, so even its own component is left out.
    a.GetComponentsInChildren(kept);
    EXPECT_TRUE(kept.empty()) << "a is inactive";
}

TEST_F(GameObjectTest, ActiveInHierarchyFollowsTheParents)
{
    auto& root = GameObject::Create("root");
    auto& child = Child(root, "child");
    root.SetActive(false);
    // The object's own flag is untouched by its parent, which is why detaching it below is enough
    // to make it active again.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    child.transform().SetParent(nullptr);
    EXPECT_TRUE(child.ActiveInHierarchy());
}

TEST_F(GameObjectTest, FindFirstObjectSkipsInactiveObjectsAndDisabledBehaviours)
{
    auto& hidden = GameObject::Create("hidden");
    hidden.AddComponent<Tagged>().id = 1;
    hidden.SetActive(false);
    auto& off = GameObject::Create("off");
    off.AddComponent<Tagged>().id = 2;
    off.GetComponent<Tagged>()->SetEnabled(false);
    auto& on = GameObject::Create("on");
    on.AddComponent<Tagged>().id = 3;
    // The two earlier candidates are ruled out for different reasons, one by its inactive object
    // and one by its disabled behaviour, so the third is returned.
    EXPECT_EQ(scene().FindFirstObjectByType<Tagged>()->id, 3);
    EXPECT_EQ(scene().FindFirstObjectByType<Other>(), nullptr);
}

TEST_F(GameObjectTest, GetComponentFindsDerivedClassesAndTheTransform)
{
    auto& object = GameObject::Create("object");
    object.AddComponent<Other>();
    EXPECT_NE(object.GetComponent<Behaviour>(), nullptr);
    EXPECT_EQ(object.GetComponent<Transform>(), &object.transform());
    EXPECT_EQ(object.GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(object.Tag(), "Untagged");
}

TEST_F(GameObjectTest, FinalClassesAreFoundByTheirOwnTypeAndStillByTheirBases)
{
    auto& object = GameObject::Create("object");
    object.AddComponent<Other>();
    object.AddComponent<Sealed>().id = 4;
    // Other and Sealed are both present and both are Behaviours, but neither is a Closed.
    EXPECT_EQ(object.GetComponent<Closed>(), nullptr);
    ASSERT_NE(object.GetComponent<Sealed>(), nullptr);
    EXPECT_EQ(object.GetComponent<Sealed>()->id, 4);
    EXPECT_EQ(object.GetComponent<Tagged>(), object.GetComponent<Sealed>());
    // Counts Other and Sealed; the object's Transform is not a Behaviour.
    EXPECT_EQ(object.GetComponents<Behaviour>().size(), 2u);
    auto& child = Child(object, "child");
    child.AddComponent<Closed>();
    child.AddComponent<Sealed>().id = 5;
    EXPECT_EQ(object.GetComponentsInChildren<Sealed>().size(), 2u);
    // The search upwards starts at the object itself: child holds the Closed and its parent has
    // none.
    EXPECT_EQ(child.GetComponentInParent<Closed>(), child.GetComponent<Closed>());
    EXPECT_EQ(scene().FindObjectsByType<Closed>().size(), 1u);
    // Both Sealed components, on object and on child, count as Tagged through their base.
    EXPECT_EQ(scene().FindObjectsByType<Tagged>().size(), 2u);
}
