#include "game/Shape.hpp"

#include "kelvane/extensions/TransformExtensions.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/tween/Tween.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(Shape)

void Shape::Accepted()
{
    shape->Parent()->GetComponent<Collider>()->SetEnabled(false);
    Kelvane::TransformExtensions::Hide(shape);

    auto renderers = pipe->GetComponentsInChildren<MeshRenderer>();
    if (renderers.empty()) {
        throw NullReferenceError("Shape '" + gameObject().Name() + "': its pipe has no mesh renderer");
    }
    Tween::Color(renderers.front()->material(), "_Color", Color(0, 1, 0, 1), 0.25f);

    const Vector3 figure = shape->LocalScale();
    Ref<GameObject> gate(gameObject());
    Tween::LocalScale(*pipe, figure * 2.0f, 0.33f).SetEase(Ease::Linear).OnComplete([gate] {
        if (gate) {
            Destroy(gate.Get());
        }
    });
}
