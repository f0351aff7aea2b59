#include "game/Shape.hpp"

#include "kelvane/extensions/TransformExtensions.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenRunner.hpp"

#include <vector>

using namespace Engine;

SPLITRAIL_COMPONENT(Shape)

void Shape::Start()
{
    // Before the run: the runtime's tween service, and this gate's own copies of the materials that its
    // acceptance and a rejection's flash recolour (a renderer copies on first use). The level's look has
    // recoloured the shared ones by now: LevelLook belongs to scene 0, whose creation builds the level,
    // so it starts first.
    Runtime::Current().GetService<TweenRunner>();
    const auto prepare = [](MeshRenderer* renderer) {
        if (renderer && renderer->sharedMaterial()) {
            renderer->material();
        }
    };
    if (pipe) {
        prepare(pipe->GetComponentInChildren<MeshRenderer>());
    }
    // A leg touches a child of the gate that carries a collider; a rejection flashes its second renderer.
    // One list for every gate's look-up: a list of its own would be made and dropped per gate and load.
    thread_local std::vector<MeshRenderer*> renderers;
    const Transform& root = transform();
    for (int i = 0; i < root.ChildCount(); ++i) {
        const GameObject& child = root.GetChild(i).gameObject();
        if (child.GetComponent<Collider>()) {
            child.GetComponentsInChildren(renderers);
            prepare(renderers.size() >= 2 ? renderers[1] : nullptr);
        }
    }
    renderers.clear();
}

void Shape::Accepted()
{
    shape->Parent()->GetComponent<Collider>()->SetEnabled(false);
    Kelvane::TransformExtensions::Hide(shape);

    auto* renderer = pipe->GetComponentInChildren<MeshRenderer>();
    if (!renderer) {
        throw NullReferenceError("Shape '" + gameObject().Name() + "': its pipe has no mesh renderer");
    }
    Tween::Color(renderer->material(), "_Color", Color(0, 1, 0, 1), 0.25f);

    // The pipe runs across the track just in front of the camera: grown fat it would sweep a bar over the
    // bottom of the screen, so it stretches a little along its length and thins away instead.
    const Vector3 own = pipe->LocalScale();
    Ref<GameObject> gate(gameObject());
    Tween::LocalScale(*pipe, Vector3{own.x * ThinShare, own.y * StretchShare, own.z * ThinShare}, 0.33f)
        .SetEase(Ease::Linear)
        .OnComplete([gate] {
            if (gate) {
                Destroy(gate.Get());
            }
        });
}
