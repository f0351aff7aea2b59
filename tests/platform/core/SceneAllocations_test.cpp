// Destroying objects in play allocates nothing once they exist: the scene lists a tree to free in
// storage it reserved as the objects arrived (counted by this executable's replaced operator new).
#include "AllocationCounter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "support/RuntimeFixture.hpp"

#include <vector>

using namespace Engine;

namespace {

class Part : public Behaviour {
protected:
    void Update() override {}
};

/// A gate's worth of objects: a root with two levels of children, a behaviour on each.
GameObject& Gate(int index)
{
    GameObject& root = GameObject::Create("Gate " + std::to_string(index));
    root.AddComponent<Part>();
    for (int i = 0; i < 3; ++i) {
        GameObject& child = GameObject::Create("Child");
        child.AddComponent<Part>();
        child.transform().SetParent(&root.transform(), false);
        for (int j = 0; j < 2; ++j) {
            GameObject& leaf = GameObject::Create("Leaf");
            leaf.AddComponent<Part>();
            leaf.transform().SetParent(&child.transform(), false);
        }
    }
    return root;
}

} // namespace

using SceneAllocationsTest = RuntimeTest;

TEST_F(SceneAllocationsTest, DestroyingTreesInPlayAllocatesNothing)
{
    std::vector<Ref<GameObject>> gates;
    for (int i = 0; i < 12; ++i) {
        gates.emplace_back(Gate(i));
    }
    Frames(1);
    const std::size_t before = AllocationCount();
    for (const Ref<GameObject>& gate : gates) {
        Destroy(gate.Get());
        Frames(3);
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_EQ(scene().ObjectCount(), 0);
}
