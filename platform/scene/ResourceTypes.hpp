/// @class Engine::ResourceTypes
/// Engine objects that live outside scenes (materials, animation controllers) in scene files: a field
/// `Ref<Material>` holds {"resource": "materials/Red.json"}. The type's owner registers one loader per
/// class; loading is once per name and runtime, and the name is remembered so writing gives it back.
/// A loader returns the object (kept alive by its owner, e.g. the AssetStore) or throws with the reason.
#pragma once

#include "platform/core/Object.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

class ResourceTypes {
public:
    /// Loads the resource of that name.
    using Loader = Object& (*)(std::string_view name);

    /// Registers the loader of resources of class T; a second loader for T replaces the first.
    template <class T> static bool Register(Loader loader) { return Register(typeid(T), loader); }
    /// Registers the loader of a resource type; false if one is registered.
    static bool Register(const std::type_info& type, Loader loader);
    /// Whether a loader is registered for the type.
    static bool Has(const std::type_info& type);

    /// The resource `name` as an object of class `type`, loaded on first use in this runtime. Throws
    /// FormatError with the reason when there is no loader or the loader fails.
    static Object& Load(const std::type_info& type, std::string_view name);
    /// The name an object was loaded under, if it was loaded here.
    static std::optional<std::string> NameOf(const Object& object);
};

} // namespace Engine
