#include "platform/scene/SceneFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/ResourceTypes.hpp"
#include "platform/scene/SceneFileFormat.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <unordered_map>

namespace Engine {
namespace {

using namespace SceneFormat;

std::string PathOf(const GameObject& object)
{
    const GameObject* parent = object.Parent();
    return parent ? PathOf(*parent) + "/" + object.Name() : object.Name();
}

// A float as the shortest decimal that reads back to it, so files say 0.1 rather than 0.10000000149.
double Number(float value)
{
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

Json Numbers(std::initializer_list<float> values)
{
    Json array = Json::array();
    for (float value : values) {
        array.push_back(Number(value));
    }
    return array;
}

// Euler degrees read back from a quaternion carry float noise; four decimals are kept.
Json EulerDegrees(Quaternion rotation)
{
    const Vector3 euler = rotation.EulerAngles();
    Json array = Json::array();
    for (float angle : {euler.x, euler.y, euler.z}) {
        double rounded = std::round(static_cast<double>(angle) * 1e4) / 1e4;
        if (rounded >= 360.0 || rounded == 0.0) {
            rounded = 0.0;
        }
        array.push_back(rounded);
    }
    return array;
}

bool IsScalar(const Json& value)
{
    return !value.is_structured();
}

// Compact enough to edit by hand: lists of numbers and short flat objects (references, listeners) stay on
// one line; everything else is indented by two spaces a level.
void Pretty(const Json& value, int depth, std::string& out)
{
    constexpr std::size_t InlineWidth = 80;
    if (IsScalar(value) || value.empty()) {
        out += value.dump();
        return;
    }
    const bool flat = value.is_array() ? std::all_of(value.begin(), value.end(), IsScalar)
                                       : std::all_of(value.begin(), value.end(), IsScalar) &&
                                             value.dump().size() <= InlineWidth;
    const std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    out += value.is_array() ? '[' : '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
        out += first ? "" : ",";
        out += flat ? (first ? "" : " ") : "\n" + pad;
        if (value.is_object()) {
            out += Json(key).dump() + ": ";
        }
        Pretty(item, depth + 1, out);
        first = false;
    }
    if (!flat) {
        out += "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ');
    }
    out += value.is_array() ? ']' : '}';
}

class Writer;

class FieldsWriter final : public FieldVisitor {
public:
    FieldsWriter(Writer& writer, Json& out, Where where)
        : writer_(writer), out_(out), where_(std::move(where))
    {
    }
    void Field(std::string_view name, void* member, const FieldType& type) override;

private:
    Writer& writer_;
    Json& out_;
    Where where_;
};

class Writer {
public:
    explicit Writer(const SceneFile::TemplateNamer& templates) : templates_(templates) {}

    [[noreturn]] void Fail(const Where& where, std::string_view problem) const
    {
        throw FormatError(Located("Can't write scene data", where, problem));
    }

    std::string Write(std::span<GameObject* const> roots)
    {
        for (GameObject* root : roots) {
            AssignIds(*root);
        }
        Json objects = Json::array();
        for (GameObject* root : roots) {
            objects.push_back(WriteObject(*root));
        }
        Json document;
        document["objects"] = std::move(objects);
        std::string text;
        Pretty(document, 0, text);
        return text + "\n";
    }

    Json WriteValue(void* member, const FieldType& type, const Where& where)
    {
        switch (type.kind) {
        case FieldKind::Bool:
            return *static_cast<const bool*>(member);
        case FieldKind::Int:
            return *static_cast<const int*>(member);
        case FieldKind::Float:
            return Number(*static_cast<const float*>(member));
        case FieldKind::Double:
            return *static_cast<const double*>(member);
        case FieldKind::String:
            return *static_cast<const std::string*>(member);
        case FieldKind::Enum: {
            const long long value = type.getEnum(member);
            if (value >= 0 && static_cast<std::size_t>(value) < type.enumNames.size()) {
                return std::string(type.enumNames[static_cast<std::size_t>(value)]);
            }
            return value;
        }
        case FieldKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(member);
            return Numbers({v.x, v.y});
        }
        case FieldKind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(member);
            return Numbers({v.x, v.y, v.z});
        }
        case FieldKind::Vector4: {
            const auto& v = *static_cast<const Vector4*>(member);
            return Numbers({v.x, v.y, v.z, v.w});
        }
        case FieldKind::Quaternion:
            return EulerDegrees(*static_cast<const Quaternion*>(member));
        case FieldKind::Color: {
            const auto& c = *static_cast<const Color*>(member);
            return Numbers({c.r, c.g, c.b, c.a});
        }
        case FieldKind::Resource:
            return static_cast<const ResourceName*>(member)->name;
        case FieldKind::Ref: {
            Object* target = type.getRef(member);
            return target ? LinkTo(*target, where) : Json();
        }
        case FieldKind::List: {
            Json list = Json::array();
            for (std::size_t i = 0, n = type.size(member); i < n; ++i) {
                list.push_back(
                    WriteValue(type.at(member, i), *type.element, AtField(where, Element(where.field, i))));
            }
            return list;
        }
        case FieldKind::Record: {
            Json fields = Json::object();
            FieldsWriter writer(*this, fields, where);
            type.reflect(member, writer);
            return fields;
        }
        case FieldKind::Event:
            return Listeners(*type.event(member), where);
        }
        return Json();
    }

private:
    void AssignIds(const GameObject& object)
    {
        ids_.emplace(&object, static_cast<int>(ids_.size()) + 1);
        for (int i = 0; i < object.transform().ChildCount(); ++i) {
            AssignIds(object.transform().GetChild(i).gameObject());
        }
    }

    Json WriteObject(const GameObject& object)
    {
        const Where here{PathOf(object)};
        Json out;
        out["id"] = ids_.at(&object);
        out["name"] = object.Name();
        if (object.Tag() != "Untagged") {
            out["tag"] = object.Tag();
        }
        if (!object.ActiveSelf()) {
            out["active"] = false;
        }
        const Transform& transform = object.transform();
        Json placement = Json::object();
        if (transform.LocalPosition() != Vector3::Zero()) {
            const Vector3 p = transform.LocalPosition();
            placement["position"] = Numbers({p.x, p.y, p.z});
        }
        if (const Json euler = EulerDegrees(transform.LocalRotation()); euler != Json({0.0, 0.0, 0.0})) {
            placement["rotation"] = euler;
        }
        if (transform.LocalScale() != Vector3::One()) {
            const Vector3 s = transform.LocalScale();
            placement["scale"] = Numbers({s.x, s.y, s.z});
        }
        if (!placement.empty()) {
            out["transform"] = std::move(placement);
        }
        Json components = Json::array();
        for (const auto& component : object.Components()) {
            if (dynamic_cast<const Transform*>(component.get())) {
                continue;
            }
            const ComponentType* type = ComponentRegistry::Find(*component);
            if (type == nullptr) {
                Fail(here, fmt::format("component type '{}' is not registered (SPLITRAIL_COMPONENT)",
                                       DemangledName(typeid(*component).name())));
            }
            Json entry;
            entry["type"] = type->name;
            if (const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
                behaviour && !behaviour->Enabled()) {
                entry["enabled"] = false;
            }
            Json fields = Json::object();
            FieldsWriter writer(*this, fields, {here.object, type->name});
            type->reflect(*component, writer);
            if (!fields.empty()) {
                entry["fields"] = std::move(fields);
            }
            components.push_back(std::move(entry));
        }
        if (!components.empty()) {
            out["components"] = std::move(components);
        }
        if (transform.ChildCount() > 0) {
            Json children = Json::array();
            for (int i = 0; i < transform.ChildCount(); ++i) {
                children.push_back(WriteObject(transform.GetChild(i).gameObject()));
            }
            out["children"] = std::move(children);
        }
        return out;
    }

    /// {"ref": id} or {"template": name}, with "component" (and "index" past the first) for components.
    Json LinkTo(Object& target, const Where& where, const char* key = "ref")
    {
        auto* component = dynamic_cast<Component*>(&target);
        auto* gameObject = dynamic_cast<GameObject*>(&target);
        Json link;
        if (component == nullptr && gameObject == nullptr) {
            std::optional<std::string> name = ResourceTypes::NameOf(target);
            if (!name || std::string_view(key) != "ref") {
                Fail(where, fmt::format("reference to a '{}' that was not loaded from a resource",
                                        ShortTypeName(typeid(target))));
            }
            link["resource"] = *name;
            return link;
        }
        const GameObject& object = component ? component->gameObject() : *gameObject;
        if (const auto id = ids_.find(&object); id != ids_.end()) {
            link[key] = id->second;
        } else if (std::optional<std::string> name = templates_ ? templates_(object) : std::nullopt;
                   name && std::string_view(key) == "ref") {
            link["template"] = *name;
        } else {
            Fail(where, fmt::format("reference to '{}' outside the written objects", PathOf(object)));
        }
        if (component) {
            const std::string name = ComponentName(*component);
            if (!ComponentRegistry::Has(name) && name != "Transform") {
                Fail(where, fmt::format("reference to a component of unregistered type '{}'", name));
            }
            link["component"] = name;
            int index = 0;
            for (const auto& other : object.Components()) {
                if (other.get() == component) {
                    break;
                }
                index += ComponentName(*other) == name ? 1 : 0;
            }
            if (index > 0) {
                link["index"] = index;
            }
        }
        return link;
    }

    Json Listeners(const SceneEventBase& event, const Where& where)
    {
        Json listeners = Json::array();
        for (int i = 0; i < event.PersistentListenerCount(); ++i) {
            const Ref<Object> target = event.GetPersistentTarget(i);
            if (!target) {
                continue;
            }
            Json listener =
                LinkTo(*target, AtField(where, Element(where.field, static_cast<std::size_t>(i))), "target");
            listener["method"] = event.GetPersistentMethodName(i);
            listeners.push_back(std::move(listener));
        }
        return listeners;
    }

    const SceneFile::TemplateNamer& templates_;
    std::unordered_map<const GameObject*, int> ids_;
};

void FieldsWriter::Field(std::string_view name, void* member, const FieldType& type)
{
    const std::string key(name);
    if (!out_.contains(key)) {
        out_[key] = writer_.WriteValue(member, type, AtField(where_, Member(where_.field, name)));
    }
}

} // namespace

std::string SceneFile::Write(std::span<GameObject* const> roots, const TemplateNamer& templates)
{
    return Writer(templates).Write(roots);
}

} // namespace Engine
