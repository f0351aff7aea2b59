/*
 * Maps a class to the function that loads its resources and remembers what was loaded. The loaders
 * sit in one process-wide table, while loaded objects are recorded in a service of the current
 * Runtime, so another runtime loads anew. A class needs its Register before the first Load, and
 * NameOf searches what Load recorded.
 */
#include "platform/scene/ResourceTypes.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/Ref.hpp"
#include "platform/loop/Runtime.hpp"

#include <exception>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace Engine {
namespace {

std::unordered_map<std::type_index, ResourceTypes::Loader>& Loaders()
{
    // Built on the first call, so a Register made during another source file's static
    // initialisation finds a ready table.
    static std::unordered_map<std::type_index, ResourceTypes::Loader> loaders;
    return loaders;
}

// What this runtime has loaded, by class and name.
struct LoadedResources final : Service {
    std::map<std::pair<std::type_index, std::string>, Ref<Object>, std::less<>> byName;
};

} // namespace

bool ResourceTypes::Register(const std::type_info& type, Loader loader)
{
    Loaders()[std::type_index(type)] = loader;
    return true;
}

bool ResourceTypes::Has(const std::type_info& type)
{
    return Loaders().contains(std::type_index(type));
}

Object& ResourceTypes::Load(const std::type_info& type, std::string_view name)
{
    const auto loader = Loaders().find(std::type_index(type));
    if (loader == Loaders().end()) {
        throw FormatError("no loader for resources of type '" + DemangledName(type.name()) + "'");
    }
    auto& loaded = Runtime::Current().GetService<LoadedResources>().byName;
    auto key = std::make_pair(std::type_index(type), std::string(name));
    // An entry whose Ref has gone empty counts as not loaded: the loader runs again and its object
    // replaces the entry below.
    if (const auto found = loaded.find(key); found != loaded.end() && found->second) {
        return *found->second;
    }
    Object* object = nullptr;
    try {
        object = &loader->second(name);
    } catch (const std::exception& error) {
        // Nothing is recorded on failure, so the next Load of this name calls the loader again.
        throw FormatError(error.what());
    }
    loaded.insert_or_assign(std::move(key), Ref<Object>(object));
    return *object;
}

std::optional<std::string> ResourceTypes::NameOf(const Object& object)
{
    // A linear search; an object recorded under two names gives the first in key order.
    for (const auto& [key, loaded] : Runtime::Current().GetService<LoadedResources>().byName) {
        if (loaded.Get() == &object) {
            return key.second;
        }
    }
    return std::nullopt;
}

} // namespace Engine
