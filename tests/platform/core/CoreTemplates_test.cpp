// Transform.hpp first, alone: it is the header that is still half-read when the template bodies are
// reached, and what follows must still find every body (a missing one fails to link).
#include "platform/core/Transform.hpp"

#include "platform/core/Scene.hpp"

#include <gtest/gtest.h>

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
