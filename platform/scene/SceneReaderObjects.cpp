// The object walk of a scene file: each entry an object (or a prefab instance), with its name, id, tag,
// active flag, transform, components and children, built into the staging scene.
#include "platform/scene/SceneReader.hpp"

#include "platform/core/Behaviour.hpp"
#include "platform/core/Transform.hpp"

#include <climits>

namespace Engine::SceneFormat {

// Builds a file's object tree depth first in the staging scene. ReadObject makes an object, hangs
// it under its parent, applies its settings and calls itself for the children; an entry with an
// "instance" key goes to ReadInstance instead. Ids land in one table for the whole file, and
// component checks are queued for the end of the read, because links may name objects the walk has
// not reached. A refusal throws and leaves the partial tree in the staging scene. RegisterId and
// ReadTransform also serve prefab instances.
GameObject& Reader::ReadObject(const Json& value, Transform* parent, const std::string& parentPath,
                               std::size_t index, int depth, Scene& staging)
{
    // Names the entry by its position until its name is known: the third child of "Gate" is
    // "Gate/#2".
    const std::string unnamed = (parentPath.empty() ? "" : parentPath + "/") + fmt::format("#{}", index);
    if (!value.is_object()) {
        Fail({unnamed}, "expected an object {\"name\": ..., \"components\": [...]}");
    }
    // Tested before the key check below, since an instance entry allows a different set of keys.
    if (value.contains("instance")) {
        return ReadInstance(value, parent, parentPath, unnamed, depth, staging);
    }
    std::string name = "GameObject";
    if (const auto found = value.find("name"); found != value.end()) {
        if (!found->is_string()) {
            Bad({unnamed, "", "name"}, *found, "a text");
        }
        name = found->get<std::string>();
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const Where here{path};
    // File roots come in at depth 1, so 256 levels pass and the 257th is refused before its object
    // is made.
    if (depth > MaxObjectDepth) {
        Fail(here, fmt::format("objects nested deeper than {} (children of children...)", MaxObjectDepth));
    }
    std::string unknown;
    if (!OnlyKeys(value, {"id", "name", "tag", "active", "transform", "components", "children"}, &unknown)) {
        Fail(here, fmt::format("unknown field '{}'", unknown));
    }
    GameObject& object = staging.CreateGameObject(name);
    if (parent) {
        object.transform().SetParent(parent, false);
    }
    if (const auto id = value.find("id"); id != value.end()) {
        RegisterId(*id, object, path);
    }
    if (const auto tag = value.find("tag"); tag != value.end()) {
        if (!tag->is_string()) {
            Bad(AtField(here, "tag"), *tag, "a text");
        }
        object.SetTag(tag->get<std::string>());
    }
    if (const auto active = value.find("active"); active != value.end()) {
        if (!active->is_boolean()) {
            Bad(AtField(here, "active"), *active, "true or false");
        }
        object.SetActive(active->get<bool>());
    }
    if (const auto transform = value.find("transform"); transform != value.end()) {
        ReadTransform(*transform, object.transform(), here);
    }
    if (const auto components = value.find("components"); components != value.end()) {
        if (!components->is_array()) {
            Bad(AtField(here, "components"), *components, "a list of components");
        }
        for (std::size_t i = 0; i < components->size(); ++i) {
            ReadComponent((*components)[i], object, AtField(here, Element("components", i)));
        }
    }
    // Children are read after the object's own id is registered, so when parent and child share an
    // id, the child is the one refused.
    if (const auto children = value.find("children"); children != value.end()) {
        if (!children->is_array()) {
            Bad(AtField(here, "children"), *children, "a list of objects");
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            ReadObject((*children)[i], &object.transform(), path, i, depth + 1, staging);
        }
    }
    return object;
}

void Reader::RegisterId(const Json& id, GameObject& object, const std::string& path)
{
    const Where here{path};
    const FieldType& intType = FieldTypeOf<int>();
    const long long number = Integer(id, LLONG_MIN, LLONG_MAX, intType, AtField(here, "id"));
    // emplace leaves an existing entry alone, so on a second id 7 `known` still points to the
    // first object, whose path the error line shows.
    const auto [known, added] = ids_.emplace(number, Known{&object, path});
    if (!added) {
        Fail(AtField(here, "id"),
             fmt::format("duplicate id {} (also object '{}')", number, known->second.path));
    }
}

// A part left out is not touched: a new object keeps its starting value, and an instance keeps
// what the prefab had.
void Reader::ReadTransform(const Json& value, Transform& transform, const Where& here)
{
    if (!value.is_object()) {
        Bad(AtField(here, "transform"), value, "an object {\"position\", \"rotation\", \"scale\"}");
    }
    std::string unknown;
    if (!OnlyKeys(value, {"position", "rotation", "scale"}, &unknown)) {
        Fail(here, fmt::format("unknown field 'transform.{}'", unknown));
    }
    const FieldType& vector = FieldTypeOf<Vector3>();
    Vector3 v;
    if (const auto position = value.find("position"); position != value.end()) {
        ReadValue(*position, &v, vector, AtField(here, "transform.position"));
        transform.SetLocalPosition(v);
    }
    if (const auto rotation = value.find("rotation"); rotation != value.end()) {
        Quaternion q;
        ReadValue(*rotation, &q, FieldTypeOf<Quaternion>(), AtField(here, "transform.rotation"));
        transform.SetLocalRotation(q);
    }
    if (const auto scale = value.find("scale"); scale != value.end()) {
        ReadValue(*scale, &v, vector, AtField(here, "transform.scale"));
        transform.SetLocalScale(v);
    }
}

// Finds the type, creates the component on the object, then sets the enabled flag and the fields.
// Error lines use the place in the list until the type is known, and the type name from then on.
void Reader::ReadComponent(const Json& value, GameObject& object, const Where& slot)
{
    if (!value.is_object()) {
        Bad(slot, value, "an object {\"type\": ..., \"fields\": {...}}");
    }
    const auto typeName = value.find("type");
    if (typeName == value.end() || !typeName->is_string()) {
        // A missing type has no value to show, so the error line gets a null JSON value.
        Bad(AtField(slot, slot.field + ".type"), typeName == value.end() ? Json() : *typeName,
            "a component type name");
    }
    const std::string name = typeName->get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(name);
    if (type == nullptr) {
        Fail({slot.object}, fmt::format("unknown component type '{}'", name));
    }
    const Where here{slot.object, name};
    std::string unknown;
    if (!OnlyKeys(value, {"type", "enabled", "fields"}, &unknown)) {
        Fail(here, fmt::format("unknown field '{}'", unknown));
    }
    Component& component = object.AddComponent(type->create());
    if (const auto enabled = value.find("enabled"); enabled != value.end()) {
        // The flag belongs to Behaviour, so its mere presence on another component is refused,
        // whatever its value.
        auto* behaviour = dynamic_cast<Behaviour*>(&component);
        if (behaviour == nullptr) {
            Fail(here, "unknown field 'enabled' (only behaviours can be switched off)");
        }
        if (!enabled->is_boolean()) {
            Bad(AtField(here, "enabled"), *enabled, "true or false");
        }
        behaviour->SetEnabled(enabled->get<bool>());
    }
    if (const auto fields = value.find("fields"); fields != value.end()) {
        if (!fields->is_object()) {
            Bad(AtField(here, "fields"), *fields, "an object of fields");
        }
        FieldsReader reader(*this, *fields, here);
        // reflect calls Field on the reader for the fields it declares; the check for unknown keys
        // has to follow, as it compares against the names gathered there.
        type->reflect(component, reader);
        reader.CheckNoneUnknown();
    }
    // Queued even when the entry has no "fields", so a component left at its defaults is checked
    // too.
    if (type->validate != nullptr) {
        checks_.push_back({type, &component, here});
    }
}

} // namespace Engine::SceneFormat
