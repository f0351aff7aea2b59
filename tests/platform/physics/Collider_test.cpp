/*
 * Loads three colliders of different shapes from scene text, checks that their fields arrive, and
 * then has an instantiated copy take part in the physics world. Contact is read only after a frame
 * has run, since the copy is new to the world.
 */
#include "platform/physics/Collider.hpp"

#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneFile.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

TEST_F(RuntimeTest, CollidersLoadFromSceneDataAndInstancesTakePart)
{
    constexpr const char* text = R"({"objects": [
      {"name": "Rail", "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0]}, "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [4, 1, 0.5]}}]},
      {"name": "Leg", "transform": {"position": [10, 0, 0]}, "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.25}}]},
      {"name": "Gate", "transform": {"position": [-10, 0, 0]}, "components": [
        {"type": "CapsuleCollider", "enabled": false,
         "fields": {"isTrigger": true, "radius": 0.3, "height": 3, "direction": 0}}]}]})";
    const auto roots = SceneFile::Read("scenes/Track.json", text, scene());
    ASSERT_EQ(roots.size(), 3u);
    const auto* rail = roots[0]->GetComponent<BoxCollider>();
    EXPECT_EQ(rail->Center(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(rail->Size(), Vector3(4, 1, 0.5f));
    EXPECT_FALSE(rail->IsTrigger());
    // Turned 90 degrees about Y: the 4-long edge now runs along Z.
    EXPECT_NEAR(rail->Bounds().Size().z, 4, 1e-4f);
    auto* leg = roots[1]->GetComponent<SphereCollider>();
    EXPECT_TRUE(leg->IsTrigger());
    EXPECT_FLOAT_EQ(leg->Radius(), 0.25f);
    const auto* gate = roots[2]->GetComponent<CapsuleCollider>();
    EXPECT_FALSE(gate->Enabled());
    EXPECT_EQ(gate->Direction(), 0);
    EXPECT_FLOAT_EQ(gate->Height(), 3);

    PhysicsWorld& world = runtime.GetService<PhysicsWorld>();
    // Three colliders were loaded, but the disabled one is not counted, although its fields can
    // still be read.
    EXPECT_EQ(world.ColliderCount(), 2) << "the gate's collider is off";
    // The turned rail spans z from -2 to 2, so a ball at z = 1.9 lies inside it; unturned, the
    // rail would end at 0.25 and the two would not touch.
    GameObject& copy = Instantiate(*roots[1], Vector3{0, 0.5f, 1.9f}, Quaternion::Identity());
    // One frame of exactly the fixed time step lets physics see the copy.
    runtime.Frame(Time::FixedDeltaTime());
    const auto* copied = copy.GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(copied->Radius(), 0.25f);
    EXPECT_TRUE(world.AreTouching(*copied, *rail));
    // The original leg stays at x = 10, far from the rail, so placing the copy did not move it.
    EXPECT_FALSE(world.AreTouching(*leg, *rail));
}
