/*
 * Turns places, JSON values and field types into the parts of an error line, and gives components
 * the names by which they are found again. A path grows through Member and Element and travels in
 * a Where, which Located joins with a head and a problem; Shown and Expected supply wording for
 * that problem. FindComponent compares against ComponentName, so lookup and naming agree on the
 * spelling. The functions keep no state between calls.
 */
#include "platform/scene/SceneFileFormat.hpp"

#include "platform/core/Transform.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace Engine::SceneFormat {
namespace {

/// Characters of a value an error line shows before cutting it short.
constexpr std::size_t ShownLength = 80;

// Compact JSON of the value, stopping soon after `out` passes `limit`: a huge or deep value is never
// written out whole only to be cut.
void ShowInto(const Json& value, std::string& out, std::size_t limit)
{
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // One byte more than the limit is enough to tell Shown that the text was cut: of a
        // 500-byte string 81 bytes are kept, at least 83 with the quotes. The cut may split a
        // UTF-8 character, and dump would throw on that without the replace handler.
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
        // Each nested level has added at least its bracket, so this also bounds the recursion.
        // Leaving brackets open is harmless, because Shown cuts any text past the limit.
        if (out.size() > limit) {
            return;
        }
        out += first ? "" : ",";
        // For an array, items() gives the index as key, which has no place in the text.
        if (value.is_object()) {
            out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + ":";
        }
        ShowInto(item, out, limit);
        first = false;
    }
    out += value.is_array() ? ']' : '}';
}

} // namespace

// The two nest: Element("nodes", 2) gives "nodes[2]", and Member on that with "x" gives
// "nodes[2].x".
std::string Member(const std::string& path, std::string_view name)
{
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string Element(const std::string& path, std::size_t index)
{
    return fmt::format("{}[{}]", path, index);
}

Where AtField(const Where& where, std::string field)
{
    return {where.object, where.component, std::move(field)};
}

std::string Located(std::string_view head, const Where& where, std::string_view problem)
{
    std::string line(head);
    if (!where.object.empty()) {
        line += fmt::format(": object '{}'", where.object);
    }
    if (!where.component.empty()) {
        line += fmt::format(": component '{}'", where.component);
    }
    if (!where.field.empty()) {
        line += fmt::format(": field '{}'", where.field);
    }
    return line + ": " + std::string(problem);
}

std::string Shown(const Json& value)
{
    std::string text;
    ShowInto(value, text, ShownLength);
    // ShowInto stops early only once the text is past this same limit, so a text within it is
    // complete.
    if (text.size() <= ShownLength) {
        return text;
    }
    // Leaves room for the three dots, then steps back over UTF-8 continuation bytes (10xxxxxx) so
    // that no character is split. If a three-byte character starts at 76, the cut moves from 77 to
    // 76.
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

Component* FindComponent(const GameObject& object, std::string_view name, long long index)
{
    long long seen = 0;
    for (const auto& component : object.Components()) {
        // The count advances only on a name match: for Light, Door, Light, index 1 gives the third
        // component. A negative index or one past the last match gives nullptr.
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

FileCheck CheckFile(std::string_view name, std::string* why)
{
    const Resources::Lookup lookup = Resources::Find(name);
    switch (lookup.state) {
    case Resources::Lookup::State::File:
        return FileCheck::File;
    case Resources::Lookup::State::Missing:
        return FileCheck::Missing;
    case Resources::Lookup::State::NotAFile:
        *why = "not a regular file";
        return FileCheck::Unusable;
    // This reason continues the word "it", while the one for Refused is used as it stands.
    case Resources::Lookup::State::TooBig:
        *why = "not read: it " + lookup.reason;
        return FileCheck::Unusable;
    case Resources::Lookup::State::Refused:
        *why = lookup.reason;
        return FileCheck::Unusable;
    }
    return FileCheck::Missing;
}

std::string ShortTypeName(const std::type_info& type)
{
    return ComponentRegistry::UnqualifiedName(DemangledName(type.name()));
}

std::string ComponentName(const Component& component)
{
    if (const ComponentType* type = ComponentRegistry::Find(component)) {
        return type->name;
    }
    if (dynamic_cast<const Transform*>(&component)) {
        return "Transform";
    }
    // typeid on a reference gives the object's dynamic type, so an unregistered component goes by
    // its own class, not by Component.
    return ShortTypeName(typeid(component));
}

} // namespace Engine::SceneFormat
