/*
 * Pins down when AddIfNotExists reuses a component and when it adds one. The cases call it on an
 * object or on a component that object carries, then compare addresses to tell reuse from a new
 * instance and count the components to rule out a duplicate. The last two cases destroy the
 * component first, one with a frame passing before the call and one without.
 */
#include "kelvane/extensions/ComponentExtensions.hpp"
#include "platform/core/Behaviour.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;
namespace CX = Kelvane::ComponentExtensions;

namespace {

class Health : public Behaviour {
public:
    int points = 100;
};
// Stands in for a request for its base: AddIfNotExists<Health> has to find it and add no plain
// Health beside it.
class ShieldedHealth : public Health {};
class Marker : public Behaviour {};

} // namespace

using ComponentExtensionsTest = RuntimeTest;

TEST_F(ComponentExtensionsTest, TwiceOnOneObjectGivesTheSameSingleComponent)
{
    auto& go = GameObject::Create("hero");
    Health& first = CX::AddIfNotExists<Health>(go);
    // Differs from the default of 100, so a second, newly made component would show up by its
    // points.
    first.points = 7;
    Health& second = CX::AddIfNotExists<Health>(go);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.points, 7);
    EXPECT_EQ(go.GetComponents<Health>().size(), 1u);
}

TEST_F(ComponentExtensionsTest, AnExistingComponentIsReturnedUntouched)
{
    auto& go = GameObject::Create("hero");
    auto& existing = go.AddComponent<ShieldedHealth>();
    EXPECT_EQ(&CX::AddIfNotExists<Health>(go), &existing);
    EXPECT_EQ(go.GetComponents<Health>().size(), 1u);
}

TEST_F(ComponentExtensionsTest, ComponentFormAddsToTheCarryingObject)
{
    auto& go = GameObject::Create("hero");
    auto& marker = go.AddComponent<Marker>();
    Health& added = CX::AddIfNotExists<Health>(marker);
    EXPECT_EQ(&added.gameObject(), &go);
    EXPECT_EQ(&CX::AddIfNotExists<Health>(go.transform()), &added);
    EXPECT_EQ(&CX::AddIfNotExists<Marker>(added), &marker);
    EXPECT_EQ(go.GetComponents<Health>().size(), 1u);
}

TEST_F(ComponentExtensionsTest, AComponentDestroyedInAnEarlierFrameIsReplaced)
{
    auto& go = GameObject::Create("hero");
    Ref<Health> old(go.AddComponent<Health>());
    Destroy(old.Get());
    Frames(1);
    ASSERT_FALSE(old);
    Health& fresh = CX::AddIfNotExists<Health>(go);
    EXPECT_TRUE(Ref<Health>(fresh));
    EXPECT_EQ(fresh.points, 100);
    EXPECT_EQ(go.GetComponents<Health>().size(), 1u);
}

TEST_F(ComponentExtensionsTest, AComponentBeingDestroyedThisFrameIsReplaced)
{
    auto& go = GameObject::Create("hero");
    Ref<Health> dying(go.AddComponent<Health>());
    Destroy(dying.Get());
    Ref<Health> fresh(CX::AddIfNotExists<Health>(go));
    // No frame has passed since Destroy, so the call has to pass over the dying component. The
    // next call must then find the fresh one and not add a third.
    EXPECT_NE(fresh, dying);
    EXPECT_EQ(&CX::AddIfNotExists<Health>(go), fresh.Get());
    Frames(1);
    EXPECT_FALSE(dying);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(go.GetComponents<Health>().size(), 1u);
}
