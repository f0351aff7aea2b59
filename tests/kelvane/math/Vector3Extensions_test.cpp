/*
 * Checks helpers that turn vectors between local and world axes, jitter them and replace NaN
 * components. The transform tests run on the runtime fixture because they create game objects,
 * while the others need no scene. Jitter draws from the engine's global random state, so its order
 * test seeds that state and compares against a separate generator.
 */
#include "kelvane/math/Vector3Extensions.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/math/MathExpect.hpp"
#include "support/RuntimeFixture.hpp"

#include <cmath>
#include <limits>

namespace {

using Engine::Quaternion;
using Engine::Vector3;
namespace Vector3Extensions = Kelvane::Vector3Extensions;

using Vector3ExtensionsTest = RuntimeTest;

TEST_F(Vector3ExtensionsTest, LocalToWorldTurnsByTheWorldRotationOnly)
{
    auto& parent = Engine::GameObject::Create("parent");
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto& child = Engine::GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    child.transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    // The position and the scale differ from their defaults so that either would show in the
    // result if the conversion applied it.
    child.transform().SetPosition({10, 20, 30});
    child.transform().SetLocalScale({3, 3, 3});

    // Up the child's pitch, then right by the parent's yaw: forward becomes world up.
    EXPECT_TRUE(Near(Vector3Extensions::LocalToWorld(Vector3::Forward(), child.transform()), Vector3::Up()));
    // A yaw of 90 degrees carries forward to right, and the length of 2 is kept.
    EXPECT_TRUE(Near(Vector3Extensions::LocalToWorld({0, 0, 2}, parent.transform()), {2, 0, 0}));
}

TEST_F(Vector3ExtensionsTest, WorldToLocalUndoesLocalToWorld)
{
    auto& object = Engine::GameObject::Create("turned");
    object.transform().SetRotation(Quaternion::Euler(30, 45, 60));
    object.transform().SetLocalScale({2, 5, 1});
    const Vector3 vector{1, -2, 3};
    const Vector3 world = Vector3Extensions::LocalToWorld(vector, object.transform());
    // The tolerance absorbs the float rounding of two successive rotations.
    EXPECT_TRUE(Near(Vector3Extensions::WorldToLocal(world, object.transform()), vector, 1e-4f));
    // No rotation is set on this object, so the vector must come back as it went in.
    EXPECT_TRUE(
        Near(Vector3Extensions::WorldToLocal({2, 0, 0}, Engine::GameObject::Create("yawed").transform()),
             {2, 0, 0}));
}

TEST_F(Vector3ExtensionsTest, AMissingTransformIsANullReference)
{
    // A default-constructed Ref points at nothing, and both directions must report that with an
    // exception.
    const Engine::Ref<Engine::Transform> missing;
    EXPECT_THROW(Vector3Extensions::LocalToWorld(Vector3::One(), missing), Engine::NullReferenceError);
    EXPECT_THROW(Vector3Extensions::WorldToLocal(Vector3::One(), missing), Engine::NullReferenceError);
}

TEST(Vector3Extensions, JitterIsRelativeToEachComponent)
{
    for (int i = 0; i < 200; ++i) {
        // The amounts are fractions of each component: 10 with 0.1 may move by 1 either way, 0
        // stays 0 whatever its fraction, and -4 stays because its fraction is 0.
        const Vector3 jittered = Vector3Extensions::JitterVector({10, 0, -4}, 0.1f, 0.5f, 0);
        EXPECT_GE(jittered.x, 9.0f);
        EXPECT_LE(jittered.x, 11.0f);
        EXPECT_EQ(jittered.y, 0.0f);
        EXPECT_EQ(jittered.z, -4.0f);
    }
}

TEST(Vector3Extensions, JitterDrawsXThenYThenZ)
{
    // Both generators start from the same seed, so the mirror's three draws equal the ones made
    // inside JitterVector only if the axes are taken in the same order.
    Engine::Random::InitState(3);
    Engine::RandomGenerator mirror(3);
    const Vector3 jittered = Vector3Extensions::JitterVector({1, 2, 4}, 0.1f, 0.2f, 0.3f);
    const float rx = mirror.Range(-0.1f, 0.1f);
    const float ry = mirror.Range(-0.2f, 0.2f);
    const float rz = mirror.Range(-0.3f, 0.3f);
    // Each draw is multiplied by its own component before it is added. For z the offset is at most
    // 0.3 * 4 = 1.2 either way.
    EXPECT_EQ(jittered.x, 1 + rx * 1);
    EXPECT_EQ(jittered.y, 2 + ry * 2);
    EXPECT_EQ(jittered.z, 4 + rz * 4);
}

TEST(Vector3Extensions, JitterByDefaultChangesNothing)
{
    // A tolerance of 0 demands exactly the input values.
    EXPECT_TRUE(Near(Vector3Extensions::JitterVector({1, 2, 3}), {1, 2, 3}, 0));
}

TEST(Vector3Extensions, NaNComponentsBecomeZeroAndInfinitiesStay)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 safe = Vector3Extensions::GetNaNSafeVector3({nan, 1, inf});
    EXPECT_EQ(safe.x, 0.0f);
    EXPECT_EQ(safe.y, 1.0f);
    EXPECT_EQ(safe.z, inf);
    // The sign of a NaN makes no difference; it is replaced by zero as well.
    const Vector3 allNaN = Vector3Extensions::GetNaNSafeVector3({nan, -nan, nan});
    EXPECT_EQ(allNaN.x, 0.0f);
    EXPECT_EQ(allNaN.y, 0.0f);
    EXPECT_EQ(allNaN.z, 0.0f);
    EXPECT_EQ(Vector3Extensions::GetNaNSafeVector3({-inf, -2, 0}).x, -inf);
}

} // namespace
