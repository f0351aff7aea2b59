// Transform.hpp first, alone: it is the header that is still half-read when the template bodies are
// reached, and what follows must still find every body (a missing one fails to link).
#include "platform/core/Transform.hpp"

#include "platform/core/Scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

class Marker final : public Component {};

} // namespace

TEST(CoreTemplatesTest, LookupsFromAComponentReachTheObjectsTree)
{
    Scene scene("core templates", false);
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = scene.CreateGameObject("child");
    child.transform().SetParent(&root.transform(), false);
    Marker& marker = child.AddComponent<Marker>();

    EXPECT_EQ(root.transform().GetComponent<Transform>(), &root.transform());
    EXPECT_EQ(root.transform().GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.transform().GetComponentInChildren<Marker>(), &marker);
    EXPECT_EQ(root.transform().GetComponentsInChildren<Transform>().size(), 2u);
    EXPECT_EQ(ComponentCast<Marker>(&child.transform()), nullptr);
}

namespace {

class Pointed {
public:
    virtual ~Pointed() = default;
};
class Base : public Component {};
class Derived : public Base, public Pointed {};
class Leaf final : public Derived {};
template <int N> class Numbered final : public Component {
};

/// Every answer ComponentCast gives, asked in that order, as dynamic_cast would give it.
template <class T> void ExpectCastsAsDynamicCast(const std::vector<Component*>& components)
{
    for (Component* component : components) {
        EXPECT_EQ(ComponentCast<T>(component), dynamic_cast<T*>(component)) << typeid(T).name();
        EXPECT_EQ(ComponentCast<const T>(component), dynamic_cast<const T*>(component)) << typeid(T).name();
    }
}

template <int... N> void AddNumbered(GameObject& object, std::integer_sequence<int, N...>)
{
    (object.AddComponent<Numbered<N>>(), ...);
}

} // namespace

// The answers are remembered per dynamic type, so each is asked for twice (the second comes from memory),
// over more types than the memory has room for, in both orders.
TEST(CoreTemplatesTest, ComponentCastAnswersAsDynamicCastAlsoWhenAskedAgain)
{
    Scene scene("casts", false);
    GameObject& object = scene.CreateGameObject("object");
    object.AddComponent<Base>();
    object.AddComponent<Derived>();
    object.AddComponent<Leaf>();
    AddNumbered(object, std::make_integer_sequence<int, 100>{});
    std::vector<Component*> components;
    for (const auto& component : object.Components()) {
        components.push_back(component.get());
    }
    EXPECT_EQ(ComponentCast<Base>(nullptr), nullptr);
    EXPECT_EQ(ComponentCast<Pointed>(nullptr), nullptr);
    for (int round = 0; round < 4; ++round) {
        ExpectCastsAsDynamicCast<Base>(components);
        ExpectCastsAsDynamicCast<Derived>(components);
        ExpectCastsAsDynamicCast<Leaf>(components);
        ExpectCastsAsDynamicCast<Pointed>(components);
        ExpectCastsAsDynamicCast<Transform>(components);
        ExpectCastsAsDynamicCast<Numbered<0>>(components);
        ExpectCastsAsDynamicCast<Numbered<57>>(components);
        std::reverse(components.begin(), components.end());
    }
}
