// The trigger steps of a level allocate nothing, the first one included, which inserts every collider
// added at the build: the world makes room for them as they are added (counted by this executable's
// replaced operator new).
#include "AllocationCounter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

using PhysicsWorldAllocationsTest = RuntimeTest;

TEST_F(PhysicsWorldAllocationsTest, ALevelOfRailsAndAMovingFootStepWithoutAllocating)
{
    // Rails in touching pairs along z, as a track lays them, and a foot that slides along them.
    for (int i = 0; i < 300; ++i) {
        for (const float side : {-0.5f, 0.5f}) {
            GameObject& rail = GameObject::Create("Rail");
            rail.transform().SetPosition({side, 0, static_cast<float>(i)});
            auto& box = rail.AddComponent<BoxCollider>();
            box.SetIsTrigger(true);
            box.SetSize({0.1f, 0.1f, 1.05f});
        }
    }
    GameObject& foot = GameObject::Create("Foot");
    foot.transform().SetPosition({-0.5f, 0, -2});
    foot.AddComponent<SphereCollider>().SetRadius(0.2f);
    Collider& gate = GameObject::Create("Gate").AddComponent<BoxCollider>();
    gate.transform().SetPosition({0, 0, 150});
    Frames(1);
    const PhysicsWorld& world = runtime.GetService<PhysicsWorld>();
    ASSERT_EQ(world.ColliderCount(), 602);

    const std::size_t before = AllocationCount();
    for (int step = 0; step < 300; ++step) {
        foot.transform().SetPosition({-0.5f, 0, -2 + step * 0.5f});
        if (step == 150) {
            gate.SetEnabled(false);
        }
        runtime.Frame(0.02f);
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_GT(world.TouchingPairCount(), 0);
}
