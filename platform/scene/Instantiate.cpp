/*
 * Copies object trees in two passes. CopyTree first makes the objects and components and notes in
 * a Remap which copy stands for which original; CopyAllFields then copies the declared fields,
 * sending each reference through that map. Instantiate does this in a staging scene and moves the
 * finished root to its destination, while Duplicate and DuplicateAll build straight into a storage
 * scene. CopyOnto runs the same passes with an existing object as the root.
 */
#include "platform/scene/Instantiate.hpp"

#include "platform/core/Errors.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/SceneManager.hpp"

#include <fmt/format.h>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {
namespace {

using Remap = std::unordered_map<const Object*, Object*>;

// The addresses and types of an object's declared fields, in declaration order.
class FieldList final : public FieldVisitor {
public:
    void Field(std::string_view, void* member, const FieldType& type) override
    {
        // The FieldType is kept by address, so it has to outlive the whole walk, not just this
        // call.
        fields.push_back({member, &type});
    }
    std::vector<std::pair<void*, const FieldType*>> fields;
};

void CopyValue(void* to, void* from, const FieldType& type, const Remap& remap);

// Two objects of one type list the same fields in the same order; copy them pairwise.
template <class Walk> void CopyFields(Walk walk, void* to, void* from, const Remap& remap)
{
    FieldList target;
    FieldList source;
    walk(to, target);
    walk(from, source);
    // Fields are paired by position alone. A Reflect that lists a field only in some states could
    // give 3 on one side and 2 on the other, and the loop below would run past the shorter list.
    if (target.fields.size() != source.fields.size()) {
        throw ArgumentError(
            "Instantiate: a Reflect declaration lists different fields on two objects of one type");
    }
    for (std::size_t i = 0; i < target.fields.size(); ++i) {
        CopyValue(target.fields[i].first, source.fields[i].first, *target.fields[i].second, remap);
    }
}

template <class T> void Assign(void* to, const void* from)
{
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}

// Copies one value of the given kind, calling itself for list elements and, through CopyFields,
// for the fields of a record, so nested data is copied to any depth. Both addresses must hold the
// C++ type that the kind stands for, since the casts are unchecked.
void CopyValue(void* to, void* from, const FieldType& type, const Remap& remap)
{
    switch (type.kind) {
    case FieldKind::Bool:
        return Assign<bool>(to, from);
    case FieldKind::Int:
        return Assign<int>(to, from);
    case FieldKind::Float:
        return Assign<float>(to, from);
    case FieldKind::Double:
        return Assign<double>(to, from);
    case FieldKind::String:
        return Assign<std::string>(to, from);
    case FieldKind::Enum:
        // The enum's own C++ type is not known here, so the value passes through the field type's
        // functions.
        return type.setEnum(to, type.getEnum(from));
    case FieldKind::Vector2:
        return Assign<Vector2>(to, from);
    case FieldKind::Vector3:
        return Assign<Vector3>(to, from);
    case FieldKind::Vector4:
        return Assign<Vector4>(to, from);
    case FieldKind::Quaternion:
        return Assign<Quaternion>(to, from);
    case FieldKind::Color:
        return Assign<Color>(to, from);
    case FieldKind::Resource:
        return Assign<ResourceName>(to, from);
    case FieldKind::Ref: {
        Object* target = type.getRef(from);
        const auto copied = remap.find(target);
        // A target outside the copied trees has no entry and is kept. Null is never a key, so an
        // empty reference stays empty.
        type.setRef(to, copied == remap.end() ? target : copied->second);
        return;
    }
    case FieldKind::List: {
        const std::size_t count = type.size(from);
        // Sized before the loop so that every at(to, i) exists. If the new component's constructor
        // left 3 elements and the original has 1, the extra 2 go.
        type.resize(to, count);
        for (std::size_t i = 0; i < count; ++i) {
            CopyValue(type.at(to, i), type.at(from, i), *type.element, remap);
        }
        return;
    }
    case FieldKind::Record:
        return CopyFields(type.reflect, to, from, remap);
    case FieldKind::Event: {
        SceneEventBase& target = *type.event(to);
        const SceneEventBase& source = *type.event(from);
        // Drops listeners the new object's constructor may have added, which would otherwise stand
        // beside the copied ones.
        target.RemoveAllPersistentListeners();
        for (int i = 0; i < source.PersistentListenerCount(); ++i) {
            Object* listener = source.GetPersistentTarget(i).Get();
            // A listener whose target is gone is left out, so the copy can end up with fewer than
            // the source.
            if (listener == nullptr) {
                continue;
            }
            const auto copied = remap.find(listener);
            target.AddPersistentListener(copied == remap.end() ? listener : copied->second,
                                         source.GetPersistentMethodName(i));
        }
        return;
    }
    }
}

// Names from the root down, such as "Level/Door/Handle", to find the object an error is about.
std::string PathOf(const GameObject& object)
{
    const GameObject* parent = object.Parent();
    return parent ? PathOf(*parent) + "/" + object.Name() : object.Name();
}

// A component whose fields are still to be copied, with the registry entry that serves both sides.
struct CopiedComponent {
    const ComponentType* type;
    Component* copy;
    Component* original;
};

void CopyComponents(const GameObject& original, GameObject& copy, Remap& remap,
                    std::vector<CopiedComponent>& components);
void CopyAllFields(const std::vector<CopiedComponent>& components, const Remap& remap);

// Copies one object, then its children depth first, so a parent's copy exists before a child is
// attached to it. Adds to remap and components, which the caller may share between several trees,
// and leaves the fields untouched.
GameObject& CopyTree(const GameObject& original, Transform* parent, Scene& staging, Remap& remap,
                     std::vector<CopiedComponent>& components)
{
    GameObject& copy = staging.CreateGameObject(original.Name());
    if (parent) {
        copy.transform().SetParent(parent, false);
    }
    copy.SetTag(original.Tag());
    copy.SetActive(original.ActiveSelf());
    const Transform& from = original.transform();
    copy.transform().SetLocalPosition(from.LocalPosition());
    copy.transform().SetLocalRotation(from.LocalRotation());
    copy.transform().SetLocalScale(from.LocalScale());
    remap[&original] = &copy;
    // Entered by itself because CopyComponents passes over the transform, and a field may refer to
    // it just as to its object.
    remap[&from] = &copy.transform();
    CopyComponents(original, copy, remap, components);
    for (int i = 0; i < from.ChildCount(); ++i) {
        CopyTree(from.GetChild(i).gameObject(), &copy.transform(), staging, remap, components);
    }
    return copy;
}

// Every component but the transform, fields left for later (CopyAllFields).
void CopyComponents(const GameObject& original, GameObject& copy, Remap& remap,
                    std::vector<CopiedComponent>& components)
{
    const Transform& from = original.transform();
    for (const auto& component : original.Components()) {
        // The copy already has a transform of its own, and the type is not in the registry, so the
        // lookup below would throw.
        if (component.get() == &from) {
            continue;
        }
        const Component& held = *component;
        const ComponentType* type = ComponentRegistry::Find(held);
        if (type == nullptr) {
            throw ArgumentError(fmt::format("Can't instantiate '{}': component type '{}' is not registered "
                                            "(SPLITRAIL_COMPONENT)",
                                            PathOf(original), DemangledName(typeid(held).name())));
        }
        // Added in the original's order: the Instantiate overload that takes a component finds its
        // counterpart by index.
        Component& made = copy.AddComponent(type->create());
        made.SetName(component->Name());
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(component.get())) {
            // The cast holds because create makes exactly the original's class, found by its
            // runtime type.
            static_cast<Behaviour&>(made).SetEnabled(behaviour->Enabled());
        }
        remap[component.get()] = &made;
        components.push_back({type, &made, component.get()});
    }
}

// Call this only after the last tree is copied; a reference to an object not yet in remap would
// keep pointing at the original.
void CopyAllFields(const std::vector<CopiedComponent>& components, const Remap& remap)
{
    for (const CopiedComponent& component : components) {
        CopyFields(
            [&](void* object, FieldVisitor& visitor) {
                // Both pointers were stored as Component*, so casting back from void* to that same
                // type gives the right address.
                component.type->reflect(*static_cast<Component*>(object), visitor);
            },
            component.copy, component.original, remap);
    }
}

// Where the copy goes. Without world values it takes the original's local placement under a
// parent, or the original's world placement when there is no parent.
struct Placement {
    std::optional<std::pair<Vector3, Quaternion>> world;
    Transform* parent;
};

// The objects first, so that every reference inside the tree has its counterpart when the fields follow.
GameObject& CopyWhole(const GameObject& original, Scene& into)
{
    Remap remap;
    std::vector<CopiedComponent> components;
    GameObject& copy = CopyTree(original, nullptr, into, remap, components);
    CopyAllFields(components, remap);
    return copy;
}

GameObject& Build(const GameObject& original, Placement placement)
{
    // If a copy step throws, only this local scene holds the unfinished tree; the destination has
    // not been touched yet.
    Scene staging("Instantiate", false);
    GameObject& copy = CopyWhole(original, staging);
    if (placement.world) {
        // The copy has no parent in staging, so its local values are its world values.
        copy.transform().SetLocalPosition(placement.world->first);
        copy.transform().SetLocalRotation(placement.world->second);
    } else if (!placement.parent) {
        // CopyTree left the original's local values here. For an original at local x 1 under an
        // unrotated, unscaled parent at x 10, this makes it 11. The scale stays the original's
        // local one.
        copy.transform().SetLocalPosition(original.transform().Position());
        copy.transform().SetLocalRotation(original.transform().Rotation());
    }
    Scene& scene =
        placement.parent ? placement.parent->gameObject().GetScene() : Runtime::Current().ActiveScene();
    GameObject* root = &copy;
    // Has to come before the return, as staging ends there. The last argument is true only for a
    // given world placement, which must survive the parenting; otherwise the local values count
    // under the parent.
    scene.MoveHere(std::span<GameObject* const>(&root, 1), placement.parent, placement.world.has_value());
    return copy;
}

} // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent)
{
    // Comes before the walk, because a template root can be referred to before its content is
    // loaded.
    SceneManager::LoadContent(original);
    return Build(original, {std::nullopt, parent});
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent)
{
    SceneManager::LoadContent(original);
    return Build(original, {std::make_pair(position, rotation), parent});
}

GameObject& Duplicate(const GameObject& original, Scene& storage)
{
    // Tested first, so a refused call has neither loaded nor made anything.
    if (storage.IsLive()) {
        throw ArgumentError(fmt::format("Can't duplicate '{}' into the live scene '{}': use Instantiate",
                                        PathOf(original), storage.Name()));
    }
    SceneManager::LoadContent(original);
    return CopyWhole(original, storage);
}

std::vector<GameObject*> DuplicateAll(std::span<GameObject* const> originals, Scene& storage)
{
    if (storage.IsLive()) {
        throw ArgumentError(
            fmt::format("Can't duplicate into the live scene '{}': use Instantiate", storage.Name()));
    }
    // One map for all the trees, with fields copied after the last of them, so the first tree can
    // refer into the third. List each original once: a second copy would overwrite the first one's
    // entries, and references in both would lead to it.
    Remap remap;
    std::vector<CopiedComponent> components;
    std::vector<GameObject*> copies;
    copies.reserve(originals.size());
    for (const GameObject* original : originals) {
        SceneManager::LoadContent(*original);
        copies.push_back(&CopyTree(*original, nullptr, storage, remap, components));
    }
    CopyAllFields(components, remap);
    return copies;
}

// Does for the root what CopyTree does, but on an object that already exists, so references held
// to target stay valid. It does not load the original's content itself.
void CopyOnto(const GameObject& original, GameObject& target)
{
    Remap remap;
    std::vector<CopiedComponent> components;
    target.SetName(original.Name());
    target.SetTag(original.Tag());
    target.SetActive(original.ActiveSelf());
    const Transform& from = original.transform();
    target.transform().SetLocalPosition(from.LocalPosition());
    target.transform().SetLocalRotation(from.LocalRotation());
    target.transform().SetLocalScale(from.LocalScale());
    remap[&original] = &target;
    remap[&from] = &target.transform();
    // Adds to what target holds and removes nothing, which is why target has to start out empty.
    CopyComponents(original, target, remap, components);
    for (int i = 0; i < from.ChildCount(); ++i) {
        CopyTree(from.GetChild(i).gameObject(), &target.transform(), target.GetScene(), remap, components);
    }
    CopyAllFields(components, remap);
}

} // namespace Engine
