/*
 * Switches scene objects on and off through SetActive. The component overloads first step to the
 * scene object that carries the component, so its other components are affected too. Show and Hide
 * go straight through the Ref, while SafeShow and SafeHide test it first.
 */
#include "kelvane/extensions/TransformExtensions.hpp"

namespace Kelvane::TransformExtensions {

using Engine::Component;
using Engine::GameObject;
using Engine::Ref;

void Show(const Ref<Component>& component)
{
    component->gameObject().SetActive(true);
}
void Show(const Ref<GameObject>& gameObject)
{
    gameObject->SetActive(true);
}
void Hide(const Ref<Component>& component)
{
    component->gameObject().SetActive(false);
}
void Hide(const Ref<GameObject>& gameObject)
{
    gameObject->SetActive(false);
}

void SafeShow(const Ref<Component>& component)
{
    // The test must precede the arrow, which throws on a missing target.
    if (component) {
        component->gameObject().SetActive(true);
    }
}

void SafeShow(const Ref<GameObject>& gameObject)
{
    if (gameObject) {
        gameObject->SetActive(true);
    }
}

void SafeHide(const Ref<Component>& component)
{
    if (component) {
        component->gameObject().SetActive(false);
    }
}

void SafeHide(const Ref<GameObject>& gameObject)
{
    if (gameObject) {
        gameObject->SetActive(false);
    }
}

} // namespace Kelvane::TransformExtensions
