/// @file
/// The pieces of the scene file format that reading and writing share: the JSON flavour, where in a file a
/// problem lies and how its one error line reads (with the value shown and what was expected), the name a
/// file gives a component's type and how a file picks a component or checks an object's keys. Private to
/// platform/scene: callers use SceneFile.hpp.
#pragma once

#include "platform/core/Component.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {
struct FieldType;
}

namespace Engine::SceneFormat {

/// Ordered, so a written file keeps fields in declaration order and a read one reports in file order.
using Json = nlohmann::ordered_json;

/// Where a problem is; empty parts are left out of the error line.
struct Where {
    Where() = default;
    /// A place in a scene file.
    Where(std::string object, std::string component = {}, std::string field = {})
        : object(std::move(object)), component(std::move(component)), field(std::move(field))
    {
    }
    /// The object's name.
    std::string object;
    /// The component's type, when the problem lies in one.
    std::string component;
    /// The field, when the problem lies in one.
    std::string field;
};

/// "path.name", or "name" at the top.
std::string Member(const std::string& path, std::string_view name);
/// "path[index]".
std::string Element(const std::string& path, std::size_t index);
/// The same place with another field.
Where AtField(const Where& where, std::string field);
/// The error line: the head, then object, component and field as far as known, then the problem.
std::string Located(std::string_view head, const Where& where, std::string_view problem);

/// A JSON value as it appears in an error line, cut short when long.
std::string Shown(const Json& value);
/// What a field of that type takes, worded to follow "expected".
std::string Expected(const FieldType& type);
/// The index-th component of that name on the object (0 = the first).
Component* FindComponent(const GameObject& object, std::string_view name, long long index);
/// False, with the first key not allowed in `unknown`, when the object holds one.
bool OnlyKeys(const Json& object, std::initializer_list<std::string_view> allowed, std::string* unknown);

/// How a resource name stands in the assets, looked up without a log line of its own.
enum class FileCheck { File, Missing, Unusable };
/// For Unusable, `why` is the reason worded to follow a colon ("not a regular file", "refused: ...").
FileCheck CheckFile(std::string_view name, std::string* why);

/// The name a file gives a component's type.
std::string ShortTypeName(const std::type_info& type);
/// The name a file gives the component's type: its registered name, or "Transform".
std::string ComponentName(const Component& component);

} // namespace Engine::SceneFormat
