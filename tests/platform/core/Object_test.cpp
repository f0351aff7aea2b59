/*
 * Checks the lifetime of engine objects: when Destroy and DestroyImmediate free them, what goes
 * with them, and how a Ref reports that its target is gone. Marker and Dragger count their
 * OnDestroy calls in an int owned by the test, so the count can still be read after the components
 * are freed. Frames advances the runtime, which is what carries out pending destroys.
 */
#include "platform/core/Ref.hpp"
#include "support/RuntimeFixture.hpp"

#include <utility>

using namespace Engine;

namespace {

class Marker : public Behaviour {
public:
    // May stay null, in which case the destroy is not counted.
    int* destroyed = nullptr;

protected:
    void OnDestroy() override
    {
        if (destroyed) {
            ++*destroyed;
        }
    }
};

// On its destroy, frees another tree at once.
class Dragger : public Behaviour {
public:
    GameObject* other = nullptr;
    int* destroyed = nullptr;

protected:
    void OnDestroy() override
    {
        ++*destroyed;
        if (other) {
            // The exchange clears other before the call, so a nested OnDestroy on this component
            // could not free the same tree twice.
            DestroyImmediate(std::exchange(other, nullptr));
        }
    }
};

// Builds a root with the given number of direct children and a Marker on each object, so freeing
// the whole tree adds children + 1 to the counter.
GameObject& TreeOf(const char* name, int children, int* destroyed)
{
    auto& root = GameObject::Create(name);
    root.AddComponent<Marker>().destroyed = destroyed;
    for (int i = 0; i < children; ++i) {
        auto& child = GameObject::Create("child");
        child.transform().SetParent(&root.transform());
        child.AddComponent<Marker>().destroyed = destroyed;
    }
    return root;
}

} // namespace

using ObjectTest = RuntimeTest;

TEST_F(ObjectTest, InstanceIdsAreUnique)
{
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
    EXPECT_NE(a.GetInstanceID(), a.transform().GetInstanceID());
}

TEST_F(ObjectTest, DestroyIsDeferredToTheEndOfTheFrame)
{
    auto& object = GameObject::Create("doomed");
    Ref<GameObject> ref(object);
    Destroy(object);
    EXPECT_TRUE(ref) << "still live until the frame ends";
    EXPECT_TRUE(object.IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 0);
}

TEST_F(ObjectTest, TheLiveCountFollowsCreationAndTheEndOfFrameFree)
{
    // The count is compared with a baseline, so objects that already exist do not matter.
    const std::size_t before = ObjectSlots::LiveCount();
    auto& object = GameObject::Create("counted");
    object.AddComponent<Marker>();
    EXPECT_EQ(ObjectSlots::LiveCount(), before + 3) << "the object, its transform and its component";
    Destroy(object);
    EXPECT_EQ(ObjectSlots::LiveCount(), before + 3) << "a pending destroy is still alive";
    Frames(1);
    EXPECT_EQ(ObjectSlots::LiveCount(), before);
}

TEST_F(ObjectTest, UseOfAMissingObjectThrowsNullReferenceError)
{
    Ref<GameObject> empty;
    EXPECT_THROW(empty->Name(), NullReferenceError);
    auto& object = GameObject::Create("gone");
    Ref<Transform> transform(object.transform());
    // Frees the object at once and its Transform with it, so the Ref to the Transform must throw
    // without any frame having run.
    DestroyImmediate(&object);
    EXPECT_THROW(transform->Position(), NullReferenceError);
}

TEST_F(ObjectTest, ARefDoesNotComeBackToLifeWhenItsSlotIsReused)
{
    auto& first = GameObject::Create("first");
    Ref<GameObject> ref(first);
    DestroyImmediate(&first);
    // Creating several objects gives the freed slot a chance to be taken again. The old Ref must
    // stay empty even if a new object now sits there.
    for (int i = 0; i < 8; ++i) {
        GameObject::Create("reuse");
    }
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameClockSeconds)
{
    auto& object = GameObject::Create("later");
    Ref<GameObject> ref(object);
    Time::SetTimeScale(0.5f);
    Destroy(object, 1.0f);
    Frames(119); // 119 frames of 1/60 s at half speed: 0.99 s of game clock
    EXPECT_TRUE(ref);
    // 121 frames at half speed make about 1.008 s, past the delay. Going two frames on avoids
    // resting the check on frame 120, where the clock is at 1 s give or take rounding.
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, DestroyingAnObjectDestroysItsChildrenAndRunsOnDestroyOnce)
{
    int destroyed = 0;
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    parent.AddComponent<Marker>().destroyed = &destroyed;
    child.AddComponent<Marker>().destroyed = &destroyed;
    Ref<GameObject> childRef(child);
    Destroy(parent);
    // The child is already doomed through its parent; asking again must not run its OnDestroy a
    // second time, so the total is 2 and not 3.
    Destroy(child);
    Frames(1);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ObjectTest, DestroyingAComponentLeavesItsObject)
{
    auto& object = GameObject::Create("holder");
    Ref<Marker> marker(object.AddComponent<Marker>());
    Destroy(marker.Get());
    Frames(1);
    EXPECT_FALSE(marker);
    EXPECT_EQ(object.GetComponent<Marker>(), nullptr);
    // Only the component was freed; its object remains in the scene.
    EXPECT_EQ(scene().ObjectCount(), 1);
}

TEST_F(ObjectTest, DestroyingATransformIsRefusedWithAnErrorLine)
{
    auto& object = GameObject::Create("kept");
    // The request is refused with a logged error rather than an exception, and the object stays.
    Destroy(object.transform());
    Frames(1);
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        std::vector<std::string>{"Can't destroy the Transform of 'kept': destroy the scene object instead."});
    EXPECT_EQ(scene().ObjectCount(), 1);
}

TEST_F(ObjectTest, ATreeFreedFromTheOnDestroyOfAnotherGoesWholeAndSoDoesTheFirst)
{
    int destroyed = 0;
    GameObject& first = TreeOf("first", 5, &destroyed);
    GameObject& second = TreeOf("second", 9, &destroyed);
    // Refs to the last child of each tree show whether the walk reached the end in spite of the
    // nested destroy.
    Ref<GameObject> firstChild(first.transform().GetChild(4).gameObject());
    Ref<GameObject> secondChild(second.transform().GetChild(8).gameObject());
    auto& dragger = GameObject::Create("dragger");
    // Placed under the third of five children, so the second tree is freed while the first is
    // still being taken down.
    dragger.transform().SetParent(&first.transform().GetChild(2));
    auto& drag = dragger.AddComponent<Dragger>();
    drag.other = &second;
    drag.destroyed = &destroyed;
    Destroy(first);
    Frames(1);
    EXPECT_FALSE(firstChild);
    EXPECT_FALSE(secondChild);
    // The first tree has 1 + 5 markers, the second 1 + 9, and the dragger adds one: 17 calls, each
    // object counted once.
    EXPECT_EQ(destroyed, 6 + 10 + 1);
    EXPECT_EQ(scene().ObjectCount(), 0);
}
