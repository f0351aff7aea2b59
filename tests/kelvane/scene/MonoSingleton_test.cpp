/*
 * Checks how a MonoSingleton finds, creates and caches its component: Instance binds to an active
 * component in the scene, makes an object of its own when there is none, and looks again once the
 * cached one is destroyed. Manager counts its Awake calls in a static that the fixture clears
 * before each test, and Panel is a second class used to show that caches are not shared.
 */
#include "kelvane/scene/MonoSingleton.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

namespace {

class Manager : public Kelvane::MonoSingleton<Manager> {
public:
    static inline int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

class Panel : public Kelvane::MonoSingleton<Panel> {};

} // namespace

class MonoSingletonTest : public RuntimeTest {
protected:
    MonoSingletonTest() { Manager::awakes = 0; }
};

TEST_F(MonoSingletonTest, BindsToTheScenesComponentAndKeepsIt)
{
    auto& scenes = GameObject::Create("GameManager").AddComponent<Manager>();
    EXPECT_EQ(&Manager::Instance(), &scenes);
    // A second active one is neither found nor reported while the first lives.
    GameObject::Create("second").AddComponent<Manager>();
    EXPECT_EQ(&Manager::Instance(), &scenes);
    // Both objects were made by the test, so Instance added none.
    EXPECT_EQ(scene().ObjectCount(), 2);
}

TEST_F(MonoSingletonTest, CreatesAnObjectNamedTWhenTheSceneHasNone)
{
    Manager& created = Manager::Instance();
    EXPECT_EQ(created.gameObject().Name(), "T");
    EXPECT_EQ(Manager::awakes, 1) << "the creation step runs before Instance returns";
    EXPECT_EQ(&Manager::Instance(), &created);
    EXPECT_EQ(scene().ObjectCount(), 1);
}

TEST_F(MonoSingletonTest, RebindsAfterTheCachedComponentIsDestroyed)
{
    Manager& first = Manager::Instance();
    DestroyImmediate(&first.gameObject());
    auto& replacement = GameObject::Create("replacement").AddComponent<Manager>();
    EXPECT_EQ(&Manager::Instance(), &replacement);
}

TEST_F(MonoSingletonTest, AComponentOnAnInactiveObjectIsNotFound)
{
    auto& hidden = GameObject::Create("hidden");
    hidden.AddComponent<Manager>();
    // The component stays attached, but Instance passes it over and creates an object instead.
    hidden.SetActive(false);
    EXPECT_EQ(Manager::Instance().gameObject().Name(), "T");
}

TEST_F(MonoSingletonTest, EachClassHasItsOwnCache)
{
    auto& manager = Manager::Instance();
    auto& panel = Panel::Instance();
    // Manager and Panel are unrelated types, so their addresses can only be compared as void
    // pointers.
    EXPECT_NE(static_cast<void*>(&manager), static_cast<void*>(&panel));
    EXPECT_EQ(&Manager::Instance(), &manager);
    EXPECT_EQ(&Panel::Instance(), &panel);
}
