#include "platform/scene/SceneFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/ResourceTypes.hpp"
#include "platform/scene/SceneFileFormat.hpp"
#include "platform/scene/SceneFileParse.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <unordered_map>
#include <utility>

namespace Engine {
namespace {

using namespace SceneFormat;

/// Objects inside objects a file may hold: trees are walked recursively everywhere (instantiation,
/// writing, world placement), so a deeper one is refused here rather than overflowing the stack later.
constexpr int MaxObjectDepth = 256;

/// Characters of a value an error line shows before cutting it short.
constexpr std::size_t ShownLength = 80;

// Compact JSON of the value, stopping soon after `out` passes `limit`: a huge or deep value is never
// written out whole only to be cut.
void ShowInto(const Json& value, std::string& out, std::size_t limit)
{
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        const Json start(text.substr(0, limit + 1));
        out += start.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    if (!value.is_structured()) {
        out += value.dump();
        return;
    }
    out += value.is_array() ? '[' : '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
        if (out.size() > limit) {
            return;
        }
        out += first ? "" : ",";
        if (value.is_object()) {
            out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ":";
        }
        ShowInto(item, out, limit);
        first = false;
    }
    out += value.is_array() ? ']' : '}';
}

/// A JSON value as it appears in an error line, cut short when long.
std::string Shown(const Json& value)
{
    std::string text;
    ShowInto(value, text, ShownLength);
    if (text.size() <= ShownLength) {
        return text;
    }
    std::size_t cut = ShownLength - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut) + "...";
}

std::string Expected(const FieldType& type)
{
    switch (type.kind) {
    case FieldKind::Bool:
        return "true or false";
    case FieldKind::Int:
        return "an integer";
    case FieldKind::Float:
    case FieldKind::Double:
        return "a number";
    case FieldKind::String:
        return "a text";
    case FieldKind::Enum: {
        if (type.enumNames.empty()) {
            return "an integer";
        }
        std::string names;
        for (std::string_view name : type.enumNames) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        return "one of " + names;
    }
    case FieldKind::Vector2:
        return "[x, y]";
    case FieldKind::Vector3:
        return "[x, y, z]";
    case FieldKind::Vector4:
        return "[x, y, z, w]";
    case FieldKind::Quaternion:
        return "Euler degrees [x, y, z]";
    case FieldKind::Color:
        return "[r, g, b] or [r, g, b, a]";
    case FieldKind::Ref:
        return "null, {\"ref\": id}, {\"template\": name} or {\"resource\": name}";
    case FieldKind::Resource:
        return "a resource name";
    case FieldKind::List:
        return "a list";
    case FieldKind::Record:
        return "an object of fields";
    case FieldKind::Event:
        return "a list of {\"target\": id, \"method\": name}";
    }
    return "a value";
}

/// The index-th component of that name on the object (0 = the first).
Component* FindComponent(const GameObject& object, std::string_view name, long long index)
{
    long long seen = 0;
    for (const auto& component : object.Components()) {
        if (ComponentName(*component) == name && seen++ == index) {
            return component.get();
        }
    }
    return nullptr;
}

bool OnlyKeys(const Json& object, std::initializer_list<std::string_view> allowed, std::string* unknown)
{
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            *unknown = key;
            return false;
        }
    }
    return true;
}

// The files being read on this thread, outermost first: an instance of one of them would never end.
std::vector<std::string>& FilesBeingRead()
{
    thread_local std::vector<std::string> files;
    return files;
}

/// The file of a prefab name: "prefabs/Gate" is "prefabs/Gate.json".
std::string PrefabFile(std::string_view name)
{
    std::string file(name);
    if (std::filesystem::path(file).extension().empty()) {
        file += ".json";
    }
    return file;
}

class Reader;

// Reads the fields of one component or record from a JSON object through its Reflect declaration.
class FieldsReader final : public FieldVisitor {
public:
    FieldsReader(Reader& reader, const Json& fields, Where where)
        : reader_(reader), fields_(fields), where_(std::move(where))
    {
    }
    void Field(std::string_view name, void* member, const FieldType& type) override;
    /// After the walk: fails on the first key of the file that no declaration named.
    void CheckNoneUnknown() const;

private:
    Reader& reader_;
    const Json& fields_;
    Where where_;
    std::vector<std::string_view> declared_;
};

class Reader {
public:
    Reader(std::string_view fileName, SceneFileKind kind, const SceneFile::TemplateLoader& templates,
           const SceneFile::TemplateLoader& references)
        : head_(fmt::format("{} file '{}'", kind == SceneFileKind::Scene ? "Scene" : "Template", fileName)),
          kind_(kind), templates_(templates), references_(references)
    {
    }

    [[noreturn]] void Fail(const Where& where, std::string_view problem) const
    {
        throw FormatError(Located(head_, where, problem));
    }
    [[noreturn]] void Bad(const Where& where, const Json& value, const std::string& expected) const
    {
        Fail(where, fmt::format("bad value {}, expected {}", Shown(value), expected));
    }

    std::vector<GameObject*> Read(std::string_view text, Scene& staging)
    {
        try {
            document_ = ParseText(text);
        } catch (const JsonRefusal& error) {
            Fail(error.where, error.what());
        }
        std::string unknown;
        const Json& document = document_;
        if (!document.is_object()) {
            Fail({}, "expected an object {\"objects\": [...]}");
        }
        if (!OnlyKeys(document, {"objects"}, &unknown)) {
            Fail({}, fmt::format("unknown field '{}'", unknown));
        }
        const auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array()) {
            Fail(AtField({}, "objects"), "expected a list of objects");
        }
        if (kind_ == SceneFileKind::Template && objects->size() != 1) {
            Fail({},
                 fmt::format("a template holds exactly one root object, this file has {}", objects->size()));
        }
        std::vector<GameObject*> roots;
        for (std::size_t i = 0; i < objects->size(); ++i) {
            roots.push_back(&ReadObject((*objects)[i], nullptr, "", i, 1, staging));
        }
        for (const PendingRef& pending : refs_) {
            ResolveRef(pending);
        }
        for (const PendingEvent& pending : events_) {
            ResolveEvent(pending);
        }
        // Last, so that a check sees every reference and listener in place.
        for (const PendingCheck& pending : checks_) {
            if (const std::optional<FieldProblem> problem = pending.type->validate(*pending.component)) {
                Fail(AtField(pending.where, problem->field), problem->problem);
            }
        }
        return roots;
    }

    void ReadValue(const Json& value, void* member, const FieldType& type, const Where& where)
    {
        switch (type.kind) {
        case FieldKind::Bool:
            if (!value.is_boolean()) {
                Bad(where, value, Expected(type));
            }
            *static_cast<bool*>(member) = value.get<bool>();
            return;
        case FieldKind::Int:
            *static_cast<int*>(member) = static_cast<int>(Integer(value, INT_MIN, INT_MAX, type, where));
            return;
        case FieldKind::Float:
            *static_cast<float*>(member) = Float(value, type, where);
            return;
        case FieldKind::Double:
            if (!value.is_number()) {
                Bad(where, value, Expected(type));
            }
            *static_cast<double*>(member) = value.get<double>();
            return;
        case FieldKind::String:
            if (!value.is_string()) {
                Bad(where, value, Expected(type));
            }
            *static_cast<std::string*>(member) = value.get<std::string>();
            return;
        case FieldKind::Enum:
            type.setEnum(member, EnumValue(value, type, where));
            return;
        case FieldKind::Vector2: {
            const auto v = Floats(value, 2, 2, type, where);
            *static_cast<Vector2*>(member) = {v[0], v[1]};
            return;
        }
        case FieldKind::Vector3: {
            const auto v = Floats(value, 3, 3, type, where);
            *static_cast<Vector3*>(member) = {v[0], v[1], v[2]};
            return;
        }
        case FieldKind::Vector4: {
            const auto v = Floats(value, 4, 4, type, where);
            *static_cast<Vector4*>(member) = {v[0], v[1], v[2], v[3]};
            return;
        }
        case FieldKind::Quaternion: {
            const auto v = Floats(value, 3, 3, type, where);
            *static_cast<Quaternion*>(member) = Quaternion::Euler(v[0], v[1], v[2]);
            return;
        }
        case FieldKind::Color: {
            const auto v = Floats(value, 3, 4, type, where);
            *static_cast<Color*>(member) = {v[0], v[1], v[2], value.size() == 4 ? v[3] : 1.0f};
            return;
        }
        case FieldKind::Resource: {
            if (!value.is_string()) {
                Bad(where, value, Expected(type));
            }
            std::string name = value.get<std::string>();
            if (!name.empty()) {
                CheckResource(name, where);
            }
            static_cast<ResourceName*>(member)->name = std::move(name);
            return;
        }
        case FieldKind::Ref:
            if (value.is_null()) {
                type.setRef(member, nullptr);
            } else if (value.is_object()) {
                refs_.push_back({member, &type, &value, where});
            } else {
                Bad(where, value, Expected(type));
            }
            return;
        case FieldKind::List:
            if (!value.is_array()) {
                Bad(where, value, Expected(type));
            }
            type.resize(member, value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                ReadValue(value[i], type.at(member, i), *type.element,
                          AtField(where, Element(where.field, i)));
            }
            return;
        case FieldKind::Record: {
            if (!value.is_object()) {
                Bad(where, value, Expected(type));
            }
            FieldsReader fields(*this, value, where);
            type.reflect(member, fields);
            fields.CheckNoneUnknown();
            return;
        }
        case FieldKind::Event:
            if (!value.is_array()) {
                Bad(where, value, Expected(type));
            }
            events_.push_back({type.event(member), &value, where});
            return;
        }
    }

private:
    struct PendingRef {
        void* member;
        const FieldType* type;
        const Json* link;
        Where where;
    };
    struct PendingEvent {
        SceneEventBase* event;
        const Json* listeners;
        Where where;
    };
    struct Known {
        GameObject* object;
        std::string path;
    };
    struct PendingCheck {
        const ComponentType* type;
        Component* component;
        Where where;
    };

    /// Refuses a resource name that gives no readable file, with the scene file's line only.
    void CheckResource(const std::string& name, const Where& where) const
    {
        std::string why;
        switch (CheckFile(name, &why)) {
        case FileCheck::File:
            return;
        case FileCheck::Missing:
            Fail(where, fmt::format("missing resource '{}'", name));
        case FileCheck::Unusable:
            Fail(where, fmt::format("resource '{}': {}", name, why));
        }
    }

    long long Integer(const Json& value, long long min, long long max, const FieldType& type,
                      const Where& where)
    {
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() &&
             value.get<unsigned long long>() > static_cast<unsigned long long>(max))) {
            Bad(where, value, Expected(type));
        }
        const long long number = value.get<long long>();
        if (number < min || number > max) {
            Bad(where, value, Expected(type));
        }
        return number;
    }

    float Float(const Json& value, const FieldType& type, const Where& where)
    {
        if (!value.is_number()) {
            Bad(where, value, Expected(type));
        }
        const auto number = static_cast<float>(value.get<double>());
        if (!std::isfinite(number)) {
            Bad(where, value, "a number in the range of a float");
        }
        return number;
    }

    std::array<float, 4> Floats(const Json& value, std::size_t min, std::size_t max, const FieldType& type,
                                const Where& where)
    {
        if (!value.is_array() || value.size() < min || value.size() > max) {
            Bad(where, value, Expected(type));
        }
        std::array<float, 4> numbers{};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                Bad(where, value, Expected(type));
            }
            numbers[i] = Float(value[i], type, where);
        }
        return numbers;
    }

    long long EnumValue(const Json& value, const FieldType& type, const Where& where)
    {
        if (value.is_string()) {
            const auto name = value.get<std::string>();
            const auto found = std::find(type.enumNames.begin(), type.enumNames.end(), name);
            if (found == type.enumNames.end()) {
                Bad(where, value, Expected(type));
            }
            return found - type.enumNames.begin();
        }
        if (type.enumNames.empty()) {
            return Integer(value, LLONG_MIN, LLONG_MAX, type, where);
        }
        return Integer(value, 0, static_cast<long long>(type.enumNames.size()) - 1, type, where);
    }

    GameObject& ReadObject(const Json& value, Transform* parent, const std::string& parentPath,
                           std::size_t index, int depth, Scene& staging)
    {
        const std::string unnamed = (parentPath.empty() ? "" : parentPath + "/") + fmt::format("#{}", index);
        if (!value.is_object()) {
            Fail({unnamed}, "expected an object {\"name\": ..., \"components\": [...]}");
        }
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
        if (depth > MaxObjectDepth) {
            Fail(here,
                 fmt::format("objects nested deeper than {} (children of children...)", MaxObjectDepth));
        }
        std::string unknown;
        if (!OnlyKeys(value, {"id", "name", "tag", "active", "transform", "components", "children"},
                      &unknown)) {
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

    void RegisterId(const Json& id, GameObject& object, const std::string& path)
    {
        const Where here{path};
        const FieldType& intType = FieldTypeOf<int>();
        const long long number = Integer(id, LLONG_MIN, LLONG_MAX, intType, AtField(here, "id"));
        const auto [known, added] = ids_.emplace(number, Known{&object, path});
        if (!added) {
            Fail(AtField(here, "id"),
                 fmt::format("duplicate id {} (also object '{}')", number, known->second.path));
        }
    }

    // {"instance": "prefabs/Gate", "id": 7, "overrides": {...}}: a copy of the prefab's tree, with its own
    // references re-pointed to the copy, then the overrides; references in the overrides use this file's ids.
    GameObject& ReadInstance(const Json& value, Transform* parent, const std::string& parentPath,
                             const std::string& unnamed, int depth, Scene& staging)
    {
        std::string unknown;
        if (!OnlyKeys(value, {"instance", "id", "overrides"}, &unknown)) {
            Fail({unnamed}, fmt::format("unknown field '{}' (an instance has \"instance\", \"id\" and "
                                        "\"overrides\")",
                                        unknown));
        }
        const Json& prefabValue = value["instance"];
        if (!prefabValue.is_string() || prefabValue.get<std::string>().empty()) {
            Bad({unnamed, "", "instance"}, prefabValue, "a prefab name");
        }
        const std::string prefab = prefabValue.get<std::string>();
        const Json* overrides = nullptr;
        if (const auto found = value.find("overrides"); found != value.end()) {
            if (!found->is_object()) {
                Bad({unnamed, "", "overrides"}, *found, "an object of overrides");
            }
            overrides = &*found;
        }
        std::string name = std::filesystem::path(prefab).stem().string();
        if (overrides != nullptr) {
            if (const auto found = overrides->find("name"); found != overrides->end()) {
                if (!found->is_string()) {
                    Bad({unnamed, "", "name"}, *found, "a text");
                }
                name = found->get<std::string>();
            }
        }
        const auto pathWith = [&](const std::string& leaf) {
            return parentPath.empty() ? leaf : parentPath + "/" + leaf;
        };
        const std::vector<std::string>& reading = FilesBeingRead();
        const std::string file = PrefabFile(prefab);
        if (const auto open = std::find(reading.begin(), reading.end(), file); open != reading.end()) {
            std::string chain;
            for (auto it = open; it != reading.end(); ++it) {
                chain += *it + " -> ";
            }
            Fail({pathWith(name), "", "instance"}, fmt::format("instance cycle: {}{}", chain, file));
        }
        const SceneFile::TemplateLookup found = templates_ ? templates_(prefab) : SceneFile::TemplateLookup{};
        if (found.root == nullptr) {
            Fail({pathWith(name), "", "instance"},
                 found.problem.empty() ? fmt::format("missing prefab '{}'", prefab)
                                       : fmt::format("prefab '{}': {}", prefab, found.problem));
        }
        const GameObject* original = found.root;
        if (depth + TreeDepth(*original) - 1 > MaxObjectDepth) {
            Fail({pathWith(name)},
                 fmt::format("objects nested deeper than {} (children of children...) with the prefab's own",
                             MaxObjectDepth));
        }
        GameObject* made = nullptr;
        try {
            made = &Duplicate(*original, staging);
        } catch (const ArgumentError& error) {
            Fail({pathWith(name), "", "instance"}, error.what());
        }
        GameObject& copy = *made;
        if (parent) {
            copy.transform().SetParent(parent, false);
        }
        if (overrides == nullptr || !overrides->contains("name")) {
            name = copy.Name();
        }
        const std::string path = pathWith(name);
        if (const auto id = value.find("id"); id != value.end()) {
            RegisterId(*id, copy, path);
        }
        if (overrides != nullptr) {
            Override(*overrides, copy, path, prefab);
        }
        return copy;
    }

    /// The overrides of one object of an instance: its name, tag, active flag and transform, the fields of
    /// its components by type name, and under "children" the same for objects found by path below it.
    void Override(const Json& overrides, GameObject& object, const std::string& path,
                  const std::string& prefab)
    {
        const Where here{path};
        for (const auto& [key, value] : overrides.items()) {
            if (key == "name") {
                if (!value.is_string()) {
                    Bad(AtField(here, "name"), value, "a text");
                }
                object.SetName(value.get<std::string>());
            } else if (key == "tag") {
                if (!value.is_string()) {
                    Bad(AtField(here, "tag"), value, "a text");
                }
                object.SetTag(value.get<std::string>());
            } else if (key == "active") {
                if (!value.is_boolean()) {
                    Bad(AtField(here, "active"), value, "true or false");
                }
                object.SetActive(value.get<bool>());
            } else if (key == "transform") {
                ReadTransform(value, object.transform(), here);
            } else if (key == "children") {
                if (!value.is_object()) {
                    Bad(AtField(here, "children"), value, "an object {\"Child/Path\": {overrides}}");
                }
                for (const auto& [childPath, childOverrides] : value.items()) {
                    GameObject& child = ChildAt(object, childPath, AtField(here, "children"), prefab);
                    if (!childOverrides.is_object()) {
                        Bad(AtField(here, Member("children", childPath)), childOverrides,
                            "an object of overrides");
                    }
                    Override(childOverrides, child, path + "/" + childPath, prefab);
                }
            } else {
                OverrideComponent(key, value, object, here, prefab);
            }
        }
    }

    void OverrideComponent(const std::string& typeName, const Json& fields, GameObject& object,
                           const Where& here, const std::string& prefab)
    {
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (type == nullptr) {
            Fail(here,
                 fmt::format("unknown override '{}': expected name, tag, active, transform, children or "
                             "a component type",
                             typeName));
        }
        Component* component = FindComponent(object, typeName, 0);
        if (component == nullptr) {
            Fail(here, fmt::format("no component '{}' on this object of prefab '{}'", typeName, prefab));
        }
        const Where at{here.object, typeName};
        if (!fields.is_object()) {
            Bad(at, fields, "an object of fields");
        }
        FieldsReader reader(*this, fields, at);
        type->reflect(*component, reader);
        reader.CheckNoneUnknown();
        // What the prefab held passed its checks when it loaded; what the overrides set is checked here.
        if (type->validate != nullptr) {
            checks_.push_back({type, component, at});
        }
    }

    static int TreeDepth(const GameObject& root)
    {
        int deepest = 0;
        for (int i = 0; i < root.transform().ChildCount(); ++i) {
            deepest = std::max(deepest, TreeDepth(root.transform().GetChild(i).gameObject()));
        }
        return deepest + 1;
    }

    /// The one object at a path of names below `root`; a missing or ambiguous step is refused.
    GameObject& ChildAt(GameObject& root, const std::string& path, const Where& where,
                        const std::string& prefab)
    {
        GameObject* at = &root;
        std::size_t begin = 0;
        while (begin <= path.size()) {
            const std::size_t end = std::min(path.find('/', begin), path.size());
            const std::string step = path.substr(begin, end - begin);
            GameObject* found = nullptr;
            for (int i = 0; i < at->transform().ChildCount(); ++i) {
                GameObject& child = at->transform().GetChild(i).gameObject();
                if (child.Name() != step) {
                    continue;
                }
                if (found != nullptr) {
                    Fail(where,
                         fmt::format("two objects at '{}' in prefab '{}': rename one to tell them apart",
                                     path.substr(0, end), prefab));
                }
                found = &child;
            }
            if (found == nullptr) {
                Fail(where, fmt::format("no object '{}' in prefab '{}'", path.substr(0, end), prefab));
            }
            at = found;
            begin = end + 1;
        }
        return *at;
    }

    void ReadTransform(const Json& value, Transform& transform, const Where& here)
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

    void ReadComponent(const Json& value, GameObject& object, const Where& slot)
    {
        if (!value.is_object()) {
            Bad(slot, value, "an object {\"type\": ..., \"fields\": {...}}");
        }
        const auto typeName = value.find("type");
        if (typeName == value.end() || !typeName->is_string()) {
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
            type->reflect(component, reader);
            reader.CheckNoneUnknown();
        }
        if (type->validate != nullptr) {
            checks_.push_back({type, &component, here});
        }
    }

    /// The object behind {"ref": id} or {"template": name}, with a label for error lines.
    GameObject& TargetObject(const Json& link, const FieldType& type, const Where& where, std::string* label)
    {
        const auto ref = link.find("ref");
        const auto templateName = link.find("template");
        if ((ref == link.end()) == (templateName == link.end())) {
            Bad(where, link, Expected(type));
        }
        if (ref != link.end()) {
            if (!ref->is_number_integer()) {
                Bad(where, link, Expected(type));
            }
            const auto known = ids_.find(ref->get<long long>());
            if (known == ids_.end()) {
                Fail(where, fmt::format("unknown reference {}", ref->dump()));
            }
            *label = fmt::format("{} (object '{}')", ref->dump(), known->second.path);
            return *known->second.object;
        }
        if (!templateName->is_string()) {
            Bad(where, link, Expected(type));
        }
        const std::string name = templateName->get<std::string>();
        *label = fmt::format("template '{}'", name);
        return TemplateRoot(templates_, name, where);
    }

    GameObject& TemplateRoot(const SceneFile::TemplateLoader& loader, const std::string& name,
                             const Where& where)
    {
        const SceneFile::TemplateLookup found = loader ? loader(name) : SceneFile::TemplateLookup{};
        if (found.root == nullptr) {
            Fail(where, found.problem.empty() ? fmt::format("missing template '{}'", name)
                                              : fmt::format("template '{}': {}", name, found.problem));
        }
        return *found.root;
    }

    /// A link to a whole template object for a field that holds an object: served by `references_`.
    bool ReferToTemplate(const PendingRef& pending)
    {
        const Json& link = *pending.link;
        const auto name = link.find("template");
        if (!references_ || name == link.end() || !name->is_string() || link.contains("component") ||
            link.contains("index") || link.contains("ref")) {
            return false;
        }
        return pending.type->setRef(pending.member,
                                    &TemplateRoot(references_, name->get<std::string>(), pending.where));
    }

    /// The "component" and "index" of a reference link on its object; nullptr when the link names none.
    Component* LinkedComponent(const Json& link, const GameObject& object, const std::string& label,
                               const std::string& expected, const Where& where)
    {
        const auto component = link.find("component");
        const auto index = link.find("index");
        if (component == link.end()) {
            if (index != link.end()) {
                Bad(where, link, expected);
            }
            return nullptr;
        }
        long long position = 0;
        if (index != link.end()) {
            if (!index->is_number_integer() || index->get<long long>() < 0) {
                Bad(where, link, expected);
            }
            position = index->get<long long>();
        }
        if (!component->is_string()) {
            Bad(where, link, expected);
        }
        Component* found = FindComponent(object, component->get<std::string>(), position);
        if (found == nullptr) {
            Fail(where, fmt::format("unknown reference {}: no component '{}'{}", label,
                                    component->get<std::string>(),
                                    position > 0 ? fmt::format(" number {}", position + 1) : ""));
        }
        return found;
    }

    void ResolveRef(const PendingRef& pending)
    {
        const Json& link = *pending.link;
        const FieldType& type = *pending.type;
        std::string unknown;
        if (!OnlyKeys(link, {"ref", "template", "component", "index", "resource"}, &unknown)) {
            Bad(pending.where, link, Expected(type));
        }
        if (const auto resource = link.find("resource"); resource != link.end()) {
            ResolveResource(pending, *resource);
            return;
        }
        if (ReferToTemplate(pending)) {
            return;
        }
        std::string label;
        GameObject& object = TargetObject(link, type, pending.where, &label);
        Component* component = LinkedComponent(link, object, label, Expected(type), pending.where);
        if (component != nullptr ? type.setRef(pending.member, component)
                                 : type.setRef(pending.member, &object)) {
            return;
        }
        if (component == nullptr) {
            for (const auto& candidate : object.Components()) {
                if (type.setRef(pending.member, candidate.get())) {
                    return;
                }
            }
        }
        Fail(pending.where,
             fmt::format("unknown reference {}: not a '{}'", label, ShortTypeName(*type.refType)));
    }

    void ResolveResource(const PendingRef& pending, const Json& resource)
    {
        if (pending.link->size() != 1 || !resource.is_string()) {
            Bad(pending.where, *pending.link, Expected(*pending.type));
        }
        const std::string name = resource.get<std::string>();
        CheckResource(name, pending.where);
        Object* object = nullptr;
        try {
            object = &ResourceTypes::Load(*pending.type->refType, name);
        } catch (const FormatError& error) {
            Fail(pending.where, fmt::format("resource '{}': {}", name, error.what()));
        }
        if (!pending.type->setRef(pending.member, object)) {
            Fail(pending.where,
                 fmt::format("resource '{}': not a '{}'", name, ShortTypeName(*pending.type->refType)));
        }
    }

    void ResolveEvent(const PendingEvent& pending)
    {
        const std::string expected = "{\"target\": id, \"component\": type, \"method\": name}";
        const Json& listeners = *pending.listeners;
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            const Where where = AtField(pending.where, Element(pending.where.field, i));
            const Json& listener = listeners[i];
            std::string unknown;
            if (!listener.is_object() ||
                !OnlyKeys(listener, {"target", "component", "index", "method"}, &unknown)) {
                Bad(where, listener, expected);
            }
            const auto target = listener.find("target");
            const auto method = listener.find("method");
            if (target == listener.end() || !target->is_number_integer() || method == listener.end() ||
                !method->is_string()) {
                Bad(where, listener, expected);
            }
            const auto known = ids_.find(target->get<long long>());
            if (known == ids_.end()) {
                Fail(where, fmt::format("unknown reference {}", target->dump()));
            }
            const std::string label = fmt::format("{} (object '{}')", target->dump(), known->second.path);
            const std::string name = method->get<std::string>();
            if (Component* component =
                    LinkedComponent(listener, *known->second.object, label, expected, where)) {
                if (!pending.event->AddPersistentListener(component, name)) {
                    Fail(where,
                         FindMethod(*component, name)
                             ? fmt::format("method '{}' of '{}' does not fit this event", name,
                                           ComponentName(*component))
                             : fmt::format("unknown method '{}' on '{}'", name, ComponentName(*component)));
                }
                continue;
            }
            const auto& candidates = known->second.object->Components();
            if (std::none_of(candidates.begin(), candidates.end(), [&](const auto& candidate) {
                    return pending.event->AddPersistentListener(candidate.get(), name);
                })) {
                Fail(where, fmt::format("unknown method '{}' on object '{}'", name, known->second.path));
            }
        }
    }

    std::string head_;
    SceneFileKind kind_;
    const SceneFile::TemplateLoader& templates_;
    const SceneFile::TemplateLoader& references_;
    Json document_;
    std::unordered_map<long long, Known> ids_;
    std::vector<PendingRef> refs_;
    std::vector<PendingEvent> events_;
    std::vector<PendingCheck> checks_;
};

void FieldsReader::Field(std::string_view name, void* member, const FieldType& type)
{
    if (std::find(declared_.begin(), declared_.end(), name) != declared_.end()) {
        return;
    }
    declared_.push_back(name);
    if (const auto value = fields_.find(name); value != fields_.end()) {
        reader_.ReadValue(*value, member, type, AtField(where_, Member(where_.field, name)));
    }
}

void FieldsReader::CheckNoneUnknown() const
{
    for (const auto& [key, value] : fields_.items()) {
        if (std::find(declared_.begin(), declared_.end(), key) == declared_.end()) {
            reader_.Fail(AtField(where_, ""), fmt::format("unknown field '{}'", Member(where_.field, key)));
        }
    }
}

} // namespace

std::vector<GameObject*> SceneFile::Read(std::string_view fileName, std::string_view text, Scene& into,
                                         SceneFileKind kind, const TemplateLoader& templates,
                                         const TemplateLoader& references)
{
    // Built apart: a refused file dies with this scene and leaves `into` as it was.
    Scene staging(std::string(fileName), false);
    Reader reader(fileName, kind, templates, references);
    FilesBeingRead().emplace_back(fileName);
    struct Done {
        ~Done() { FilesBeingRead().pop_back(); }
    } done;
    std::vector<GameObject*> roots = reader.Read(text, staging);
    into.MoveHere(roots);
    return roots;
}

std::string SceneFile::LoadText(std::string_view fileName, SceneFileKind kind)
{
    const std::string head =
        fmt::format("{} file '{}'", kind == SceneFileKind::Scene ? "Scene" : "Template", fileName);
    std::string why;
    switch (CheckFile(fileName, &why)) {
    case FileCheck::File:
        break;
    case FileCheck::Missing:
        throw FormatError(head + ": file not found in the assets");
    case FileCheck::Unusable:
        throw FormatError(head + ": " + why);
    }
    std::optional<std::string> text = Resources::LoadText(fileName);
    if (!text) {
        throw FormatError(head + ": file could not be read");
    }
    return std::move(*text);
}

std::vector<GameObject*> SceneFile::Load(std::string_view fileName, Scene& into, SceneFileKind kind,
                                         const TemplateLoader& templates, const TemplateLoader& references)
{
    return Read(fileName, LoadText(fileName, kind), into, kind, templates, references);
}

} // namespace Engine
