/*
 * Checks how component classes are registered, looked up and created by name. Some classes are
 * registered at namespace scope by a macro, others by direct calls inside a test, and both routes
 * lead to the same static registry functions. Names are compared without their namespace, so a
 * lookup, a sorted listing and a clash all work on the bare class name. When a clash occurs, the
 * first registration stays and the later one returns false and logs an error, which the tests read
 * back through the fixture's log.
 */
#include "platform/scene/ComponentRegistry.hpp"

#include "platform/core/TypeName.hpp"

#include "SceneTestTypes.hpp"
#include "support/RuntimeFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Engine;

namespace {

namespace inner {
// Nested one namespace deeper so that its qualified name differs from the name it is registered
// under.
class SceneTestQualified : public Component {
public:
    template <class V> void Reflect(V&) {}
};
} // namespace inner

// The macro is not applied to this class: tests register it by hand, under a taken name or a
// made-up one.
class SceneTestImpostor : public Component {
public:
    template <class V> void Reflect(V&) {}
};

} // namespace

SPLITRAIL_COMPONENT(inner::SceneTestQualified)

namespace {

class ComponentRegistryTest : public RuntimeTest {};

TEST_F(ComponentRegistryTest, CreatesRegisteredTypesByName)
{
    std::unique_ptr<Component> made = ComponentRegistry::Create("SceneTestRunner");
    ASSERT_NE(made, nullptr);
    auto* runner = dynamic_cast<SceneTestRunner*>(made.get());
    ASSERT_NE(runner, nullptr);
    // Nothing sets the speed after creation, so 1.5 is what a newly created runner starts with.
    EXPECT_EQ(runner->speed, 1.5f);
    EXPECT_TRUE(ComponentRegistry::Has("SceneTestRunner"));
    // Looking up by instance and by name must lead to the same entry, not to two equal ones.
    EXPECT_EQ(ComponentRegistry::Find(*runner), ComponentRegistry::Find("SceneTestRunner"));
}

TEST_F(ComponentRegistryTest, UnknownNamesAndUnregisteredTypesAreAbsent)
{
    EXPECT_FALSE(ComponentRegistry::Has("SceneTestUnregistered"));
    EXPECT_EQ(ComponentRegistry::Create("SceneTestUnregistered"), nullptr);
    EXPECT_FALSE(ComponentRegistry::Has("Transform"));
    GameObject& object = GameObject::Create();
    // The object holds a real, working component, so a null result depends only on the missing
    // registration.
    EXPECT_EQ(ComponentRegistry::Find(object.AddComponent<SceneTestUnregistered>()), nullptr);
}

TEST_F(ComponentRegistryTest, NamesLeaveOutTheNamespace)
{
    EXPECT_TRUE(ComponentRegistry::Has("SceneTestQualified"));
    EXPECT_FALSE(ComponentRegistry::Has("inner::SceneTestQualified"));
    const auto names = ComponentRegistry::Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "SceneTestQualified"), names.end());
}

TEST_F(ComponentRegistryTest, ATakenNameIsRefusedWithAnErrorLine)
{
    // Repeating a registration with the same class and name counts as success and logs nothing.
    EXPECT_TRUE(ComponentRegistry::Register<SceneTestRunner>("SceneTestRunner"));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    // The prefix is dropped before the comparison, so "other::SceneTestRunner" collides with
    // "SceneTestRunner".
    EXPECT_FALSE(ComponentRegistry::Register<SceneTestImpostor>("other::SceneTestRunner"));

    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("Component type 'SceneTestRunner' is registered twice"),
              std::string::npos);
    // The name still creates the first class, so the refused call replaced nothing.
    EXPECT_NE(dynamic_cast<SceneTestRunner*>(ComponentRegistry::Create("SceneTestRunner").get()), nullptr);
}

// Two classes of one name in one program (a game's Player and a user's own) share their type
// information, so only where each was registered tells them apart: never a silent swap.
TEST_F(ComponentRegistryTest, TwoClassesOfOneNameAreOneLineNamingBothFiles)
{
    EXPECT_TRUE(ComponentRegistry::Register<SceneTestImpostor>("SceneTestTwin", "/src/game/Twin.cpp"));
    EXPECT_TRUE(ComponentRegistry::Register<SceneTestImpostor>("SceneTestTwin", "/src/game/Twin.cpp"))
        << "the same registration again is the same class";
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());

    EXPECT_FALSE(ComponentRegistry::Register<SceneTestImpostor>("SceneTestTwin", "/home/me/mine/Twin.cpp"));
    // The readable type name is computed because its spelling differs between compilers.
    const std::string name = DemangledName(typeid(SceneTestImpostor).name());
    // Each path is shortened to its last folder and file: "/home/me/mine/Twin.cpp" becomes
    // "mine/Twin.cpp".
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Component type 'SceneTestTwin' is registered twice, by two different "
                                       "classes: " +
                                       name + " (game/Twin.cpp) and " + name +
                                       " (mine/Twin.cpp); the second is ignored (rename one, or give it a "
                                       "namespace of its own)."});
    EXPECT_EQ(ComponentRegistry::Find("SceneTestTwin")->origin, "/src/game/Twin.cpp");
}

} // namespace
