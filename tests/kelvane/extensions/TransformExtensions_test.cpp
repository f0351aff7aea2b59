/*
 * Covers the helpers that switch an object on or off, reached through the object or through a
 * component on it. The plain forms throw when the target is missing, while the Safe forms do
 * nothing.
 */
#include "kelvane/extensions/TransformExtensions.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;
using namespace Kelvane;

namespace {
class Tag : public Behaviour {};
} // namespace

using VisibilityTest = RuntimeTest;

TEST_F(VisibilityTest, ShowAndHideSwitchTheObjectWithItsChildren)
{
    auto& panel = GameObject::Create("WonPanel");
    auto& label = GameObject::Create("Label");
    label.transform().SetParent(&panel.transform());
    // Starts hidden, so that Show has something to change.
    panel.SetActive(false);
    TransformExtensions::Show(panel);
    EXPECT_TRUE(label.ActiveInHierarchy());
    TransformExtensions::Hide(panel);
    EXPECT_FALSE(label.ActiveInHierarchy());
    // Only the parent's own flag was switched: the label is hidden through the hierarchy but stays
    // active in itself.
    EXPECT_TRUE(label.ActiveSelf());
}

TEST_F(VisibilityTest, HideOfAComponentHidesItsWholeObject)
{
    auto& tag = GameObject::Create("holder").AddComponent<Tag>();
    TransformExtensions::Hide(tag);
    EXPECT_FALSE(tag.gameObject().ActiveSelf());
    // The object is switched off, not the component, so the component's own enabled flag keeps its
    // value.
    EXPECT_TRUE(tag.Enabled());
}

TEST_F(VisibilityTest, ShowOfAMissingTargetThrows)
{
    EXPECT_THROW(TransformExtensions::Show(Ref<GameObject>()), NullReferenceError);
    EXPECT_THROW(TransformExtensions::Hide(Ref<Component>()), NullReferenceError);
}

TEST_F(VisibilityTest, SafeFormsIgnoreMissingTargets)
{
    auto& doomed = GameObject::Create("doomed");
    // Taken before the object is destroyed, so it becomes a reference to something gone, unlike
    // the empty reference two lines on.
    Ref<GameObject> ref(doomed);
    DestroyImmediate(&doomed);
    EXPECT_NO_THROW(TransformExtensions::SafeShow(ref));
    EXPECT_NO_THROW(TransformExtensions::SafeHide(Ref<Component>()));
    auto& tag = GameObject::Create("live").AddComponent<Tag>();
    TransformExtensions::SafeHide(tag);
    EXPECT_FALSE(tag.gameObject().ActiveSelf());
    TransformExtensions::SafeShow(tag);
    EXPECT_TRUE(tag.gameObject().ActiveSelf());
}
