#include "platform/scene/SceneFileFormat.hpp"

#include "platform/core/Transform.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>

namespace Engine::SceneFormat {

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
    return ShortTypeName(typeid(component));
}

} // namespace Engine::SceneFormat
