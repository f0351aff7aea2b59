// Scene and template files written: trees back out in the format they are read in, leaving out what
// reading would give anyway (defaults, a transform at rest, ids nobody refers to), instances expanded.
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
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine {
namespace {

using namespace SceneFormat;

// Names from the root down, joined by slashes, as in "Level/Door/Handle". Used for messages, so it
// need not be unique among siblings of the same name.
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
        // Worked in double so that the rounding adds no float noise of its own: 89.99999 becomes
        // 899999.9, rounds to 900000 and ends as 90.
        double rounded = std::round(static_cast<double>(angle) * 1e4) / 1e4;
        // Rounding can reach a full turn: 359.99999 becomes 360 and is written as 0. The
        // comparison with 0.0 also matches negative zero, so -0.00001 does not end up as "-0.0".
        // WriteObject relies on both to recognise a transform without rotation.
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

/// The value on one line, spaced as a person would type it: {"a": [1, 2]}.
std::string OneLine(const Json& value)
{
    // Ends the recursion. Empty lists and objects go to dump as well, which gives [] and {}.
    if (IsScalar(value) || value.empty()) {
        return value.dump();
    }
    std::string out(1, value.is_array() ? '[' : '{');
    bool first = true;
    for (const auto& [key, item] : value.items()) {
        out += first ? "" : ", ";
        // items() hands out keys for lists too, namely the positions as text, so the key is
        // written for objects alone. Passing it through Json adds the quotes and escapes.
        if (value.is_object()) {
            out += Json(key).dump() + ": ";
        }
        out += OneLine(item);
        first = false;
    }
    return out + (value.is_array() ? ']' : '}');
}

// Compact enough to edit by hand: a value that fits the line stays on it; anything longer opens, one
// member a line, indented by two spaces a level.
void Pretty(const Json& value, int depth, std::size_t column, std::string& out)
{
    // `column` is where the value starts, after the indent and the member name. A value starting
    // at column 12 may take 98 characters; with 99 it opens. Length is counted in bytes, and a
    // comma that follows is not included.
    constexpr std::size_t LineWidth = 110;
    const std::string line = OneLine(value);
    if (IsScalar(value) || value.empty() || column + line.size() <= LineWidth) {
        out += line;
        return;
    }
    // Members sit one level deeper than the bracket that holds them, so depth 0 gives two spaces
    // here and none before the closing bracket.
    const std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    out += value.is_array() ? '[' : '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
        out += first ? "\n" : ",\n";
        out += pad;
        std::size_t at = pad.size();
        if (value.is_object()) {
            const std::string name = Json(key).dump() + ": ";
            out += name;
            // The name uses up part of the line: at depth 0, `"tag": ` takes 7 characters after 2
            // spaces, so its value starts at column 9.
            at += name.size();
        }
        Pretty(item, depth + 1, at, out);
        first = false;
    }
    out += "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out += value.is_array() ? ']' : '}';
}

// The declared fields of one object, in declaration order, the first of each name only.
class FieldList final : public FieldVisitor {
public:
    struct Entry {
        std::string_view name;
        void* member;
        const FieldType* type;
    };
    // Entries keep the name as a view and the type as a pointer, so both must outlive the list.
    // The member pointers are good for as long as the visited object lives and its fields stay in
    // place.
    void Field(std::string_view name, void* member, const FieldType& type) override
    {
        if (std::none_of(fields.begin(), fields.end(), [&](const Entry& e) { return e.name == name; })) {
            fields.push_back({name, member, &type});
        }
    }
    std::vector<Entry> fields;
};

// Leaves out what a file can leave out: the ids nobody refers to.
void DropUnusedIds(Json& object, const std::unordered_set<int>& used)
{
    // Runs over the finished JSON rather than during writing, since an object written early may be
    // referred to by a later one; `used` is complete only once all objects are out.
    if (const auto id = object.find("id"); id != object.end() && !used.contains(id->get<int>())) {
        object.erase(id);
    }
    if (const auto children = object.find("children"); children != object.end()) {
        for (Json& child : *children) {
            DropUnusedIds(child, used);
        }
    }
}

// Holds the state of a single Write call. `ids_` is filled before anything is written and then
// only read; `usedIds_` grows as links are written and decides at the end which ids stay. A second
// Write on the same writer would carry both over.
class Writer {
public:
    explicit Writer(const SceneFile::TemplateNamer& templates) : templates_(templates) {}

    [[noreturn]] void Fail(const Where& where, std::string_view problem) const
    {
        throw FormatError(Located("Can't write scene data", where, problem));
    }

    // Three passes in a fixed order: number the objects, write them, drop unused ids. The pointers
    // in `roots` must not be null.
    std::string Write(std::span<GameObject* const> roots)
    {
        for (GameObject* root : roots) {
            // All roots are numbered before the first is written, so that a link can point to an
            // object further down or under another root.
            AssignIds(*root);
        }
        Json objects = Json::array();
        for (GameObject* root : roots) {
            objects.push_back(WriteObject(*root));
        }
        for (Json& object : objects) {
            DropUnusedIds(object, usedIds_);
        }
        Json document;
        document["objects"] = std::move(objects);
        std::string text;
        Pretty(document, 0, 0, text);
        return text + "\n";
    }

    /// The fields of a component or record that differ from those of `defaults` (all when it is null),
    /// an object of the same type whose values are the defaults.
    template <class Walk> Json WriteFields(Walk walk, void* object, void* defaults, const Where& where)
    {
        FieldList ours;
        FieldList theirs;
        // The two walks are matched by position, not by name, so `walk` must visit the fields of
        // both objects in the same order. A field past the end of the second list has no default
        // and is written in any case.
        walk(object, ours);
        if (defaults != nullptr) {
            walk(defaults, theirs);
        }
        Json fields = Json::object();
        for (std::size_t i = 0; i < ours.fields.size(); ++i) {
            const FieldList::Entry& field = ours.fields[i];
            const Where at = AtField(where, Member(where.field, field.name));
            void* standard = i < theirs.fields.size() ? theirs.fields[i].member : nullptr;
            // The default first: writing a list of records reshapes the scratch default list.
            const Json preset = standard ? DefaultValue(standard, *field.type, at) : Json();
            Json value = WriteValue(field.member, *field.type, at, standard);
            // A record written against its default is empty when nothing in it differs.
            const bool untouchedRecord = standard && field.type->kind == FieldKind::Record && value.empty();
            // With no defaults to compare against, each field is written, even null or an empty
            // record.
            if (standard == nullptr || (value != preset && !untouchedRecord)) {
                fields[std::string(field.name)] = std::move(value);
            }
        }
        return fields;
    }

    // The counterpart of Reader::ReadValue, with the same unchecked casts from `member`.
    // `defaults` matters to lists and records only: they use it to leave out unchanged parts
    // inside, while other kinds give their full value and WriteFields decides whether to keep it.
    // A list may reshape `defaults`, so it must be a scratch object.
    Json WriteValue(void* member, const FieldType& type, const Where& where, void* defaults = nullptr)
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
            // A value outside the named range is written as its number, which also keeps the index
            // into `enumNames` within bounds. The sign is tested first because the cast would turn
            // -1 into a huge size.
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
            // An empty reference becomes null, which ReadValue takes as clearing the field.
            return target ? LinkTo(*target, where) : Json();
        }
        case FieldKind::List: {
            // Records in a list leave out what a new element holds: the scratch default list is made one
            // fresh element long for the comparison.
            void* element = nullptr;
            if (defaults != nullptr && type.element->kind == FieldKind::Record) {
                // Shrinking to zero first throws away whatever the default list held; resizing
                // straight to one could keep its first element, whose values need not be those of
                // a new one.
                type.resize(defaults, 0);
                type.resize(defaults, 1);
                element = type.at(defaults, 0);
            }
            Json list = Json::array();
            for (std::size_t i = 0, n = type.size(member); i < n; ++i) {
                // An unchanged record still takes its place as {}: of three records with just the
                // second changed, the list reads [{}, {"x": 5}, {}]. Dropping the empty ones would
                // shift the others and shorten the list.
                list.push_back(WriteValue(type.at(member, i), *type.element,
                                          AtField(where, Element(where.field, i)), element));
            }
            return list;
        }
        case FieldKind::Record:
            return WriteFields(type.reflect, member, defaults, where);
        case FieldKind::Event:
            return Listeners(*type.event(member), where);
        }
        return Json();
    }

private:
    /// A default value as it would be written; a value that cannot be written counts as no default.
    Json DefaultValue(void* standard, const FieldType& type, const Where& where)
    {
        // LinkTo marks ids as used while the default is being written. That default is not part of
        // the file, so the set is put back on both ways out; otherwise an id could stay although
        // no written link names it.
        const std::unordered_set<int> used = usedIds_;
        try {
            Json value = WriteValue(standard, type, where);
            usedIds_ = used;
            return value;
        } catch (const FormatError&) {
            usedIds_ = used;
            return Json::object({{"", "no default"}});
        }
    }

    // Numbers run from 1, with a parent before its children: a root with children A and B, where A
    // has a child C, gives root 1, A 2, C 3, B 4.
    void AssignIds(const GameObject& object)
    {
        // The size is read before the insertion, which makes the first id 1. An object that is met
        // twice keeps its first number, as emplace does not overwrite.
        ids_.emplace(&object, static_cast<int>(ids_.size()) + 1);
        for (int i = 0; i < object.transform().ChildCount(); ++i) {
            AssignIds(object.transform().GetChild(i).gameObject());
        }
    }

    Json WriteObject(const GameObject& object)
    {
        const Where here{PathOf(object)};
        Json out;
        // Written for now on each object; DropUnusedIds removes it later if no link asked for it.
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
        // Compared after rounding, unlike position and scale, which are compared as they are. A
        // rotation that is off by mere float noise therefore counts as none.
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
            // The transform is one of the object's components but has its own "transform" entry
            // above, so it must not appear a second time.
            if (dynamic_cast<const Transform*>(component.get())) {
                continue;
            }
            const ComponentType* type = ComponentRegistry::Find(*component);
            // An unregistered component cannot be created by name again or have its fields walked,
            // so writing stops instead of dropping it from the file.
            if (type == nullptr) {
                Fail(here, fmt::format("component type '{}' is not registered (SPLITRAIL_COMPONENT)",
                                       DemangledName(typeid(*component).name())));
            }
            Json entry;
            entry["type"] = type->name;
            // Only a Behaviour can be switched off, and only the off state is written; other
            // components have no such flag.
            if (const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
                behaviour && !behaviour->Enabled()) {
                entry["enabled"] = false;
            }
            // A field at the value a new component of the type starts with is left out.
            const std::unique_ptr<Component> fresh = type->create();
            Json fields = WriteFields(
                [&](void* object, FieldVisitor& visitor) {
                    type->reflect(*static_cast<Component*>(object), visitor);
                },
                component.get(), fresh.get(), {here.object, type->name});
            if (!fields.empty()) {
                entry["fields"] = std::move(fields);
            }
            // Added even when it holds nothing but the type, since the presence of the component
            // is itself information.
            components.push_back(std::move(entry));
        }
        if (!components.empty()) {
            out["components"] = std::move(components);
        }
        if (transform.ChildCount() > 0) {
            Json children = Json::array();
            for (int i = 0; i < transform.ChildCount(); ++i) {
                // Children are written inside their parent, in transform order, which is also the
                // order in which AssignIds numbered them.
                children.push_back(WriteObject(transform.GetChild(i).gameObject()));
            }
            out["children"] = std::move(children);
        }
        return out;
    }

    /// {"ref": id} or {"template": name}, with "component" (and "index" past the first) for components.
    Json LinkTo(Object& target, const Where& where, const char* key = "ref")
    {
        // `target` may be a component, a game object or something else; at most one of the two
        // pointers is expected to be set, and when neither is, the target is treated as a
        // resource.
        auto* component = dynamic_cast<Component*>(&target);
        auto* gameObject = dynamic_cast<GameObject*>(&target);
        Json link;
        if (component == nullptr && gameObject == nullptr) {
            std::optional<std::string> name = ResourceTypes::NameOf(target);
            // A `key` other than "ref" comes from an event listener, and Reader::ResolveEvent
            // accepts integer ids there and nothing else. Resources and, further down, templates
            // are therefore refused for listeners.
            if (!name || std::string_view(key) != "ref") {
                Fail(where, fmt::format("reference to a '{}' that was not loaded from a resource",
                                        ShortTypeName(typeid(target))));
            }
            link["resource"] = *name;
            return link;
        }
        // A component is reached through its owner: the link names the object first and the
        // component after it.
        const GameObject& object = component ? component->gameObject() : *gameObject;
        // Objects in the written trees come first; the template namer is asked only about objects
        // outside them. An object that neither knows cannot be expressed in the file, so it is an
        // error.
        if (const auto id = ids_.find(&object); id != ids_.end()) {
            link[key] = id->second;
            // Without this mark DropUnusedIds would remove the id that the link just written
            // depends on.
            usedIds_.insert(id->second);
        } else if (std::optional<std::string> name = templates_ ? templates_(object) : std::nullopt;
                   name && std::string_view(key) == "ref") {
            link["template"] = *name;
        } else {
            Fail(where, fmt::format("reference to '{}' outside the written objects", PathOf(object)));
        }
        if (component) {
            const std::string name = ComponentName(*component);
            // Transform is allowed by name because WriteObject handles it without asking the
            // registry.
            if (!ComponentRegistry::Has(name) && name != "Transform") {
                Fail(where, fmt::format("reference to a component of unregistered type '{}'", name));
            }
            link["component"] = name;
            // Counts the components of the same name that stand before the target. With components
            // Light, Sound, Light, a link to the last gives index 1; a link to the first gives 0,
            // which is left out because the reader assumes it.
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

    // Listeners are written in their order on the event, through LinkTo with "target" as the key,
    // so that ids used by listeners are kept as well.
    Json Listeners(const SceneEventBase& event, const Where& where)
    {
        Json listeners = Json::array();
        for (int i = 0; i < event.PersistentListenerCount(); ++i) {
            const Ref<Object> target = event.GetPersistentTarget(i);
            // A listener whose target is gone has nothing to link to and is skipped rather than
            // failed. The place named in messages uses `i`, the position on the event, which can
            // then be higher than the position in the written list.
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

    // Kept by reference, so the namer passed in must outlive the writer; SceneFile::Write uses the
    // writer within a single expression.
    const SceneFile::TemplateNamer& templates_;
    std::unordered_map<const GameObject*, int> ids_;
    std::unordered_set<int> usedIds_;
};

} // namespace

// A new Writer for each call makes ids start again from 1, so they hold within one file and mean
// nothing across files. Throws FormatError when something in the trees cannot be expressed, in
// which case no partial text is returned.
std::string SceneFile::Write(std::span<GameObject* const> roots, const TemplateNamer& templates)
{
    return Writer(templates).Write(roots);
}

} // namespace Engine
