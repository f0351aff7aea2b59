/// @class Engine::ComponentRegistry
/// The registry of component types by name, filled before main by SPLITRAIL_COMPONENT(Type) placed once
/// in the type's .cpp. An entry creates a default-constructed component and walks its Reflect declaration;
/// scene loading, writing and instantiation need nothing else. The name is the class name without its
/// namespace ("Kelvane::InputPanel" registers "InputPanel"). The Transform is not registered: every scene
/// object has its own, described by the scene file's "transform". Registration checks that the type's
/// Reflect accounts for every member (stored or v.Transient, see ReflectCoverage.hpp) and logs one error
/// line for a type that leaves one out; the test suite runs LayoutProblems over every registered type.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/scene/ReflectCoverage.hpp"

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine {

/// A registered component type: its name, how to create it and how to visit its fields.
struct ComponentType {
    /// The name scene files use.
    std::string name;
    /// The C++ type.
    const std::type_info* type = nullptr;
    /// Makes a new component of the type.
    std::unique_ptr<Component> (*create)() = nullptr;
    /// Visits the component's fields.
    void (*reflect)(Component&, FieldVisitor&) = nullptr;
    /// The type's `std::optional<FieldProblem> Validate() const`, when it has one: scene loading refuses
    /// a component whose loaded values it rejects.
    std::optional<FieldProblem> (*validate)(const Component&) = nullptr;
    /// A member the Reflect declaration does not account for (ReflectCoverage.hpp); empty when none.
    std::string layoutProblem;
    /// The source file that registered the type (SPLITRAIL_COMPONENT's), empty when not known. Two classes
    /// of one name in one program share their type information; where they were registered tells them apart.
    std::string origin;
};

namespace detail {
template <class T>
concept Validates = requires(const T& component)
{
    {
        component.Validate()
        } -> std::same_as<std::optional<FieldProblem>>;
};
} // namespace detail

class ComponentRegistry {
public:
    /// Adds a type; a second class under a taken name is refused with one error line naming both (returns
    /// false), also when the two are distinct classes of the same name, which share their type information
    /// (told apart by their origins). A type whose Reflect leaves a member unaccounted for is registered
    /// with an error line naming it.
    static bool Register(ComponentType type);
    /// Registers T under the last part of qualifiedName, from the source file origin (what
    /// SPLITRAIL_COMPONENT expands to).
    template <class T> static bool Register(std::string_view qualifiedName, std::string_view origin = {})
    {
        static_assert(std::is_base_of_v<Component, T>, "SPLITRAIL_COMPONENT takes a component type");
        ComponentType type;
        type.name = UnqualifiedName(qualifiedName);
        type.type = &typeid(T);
        type.create = []() -> std::unique_ptr<Component> {
            auto component = std::make_unique<T>();
            if constexpr (std::is_base_of_v<Behaviour, T>) {
                NoteInheritedSteps(*component);
            }
            return component;
        };
        type.reflect = [](Component& component, FieldVisitor& visitor) {
            static_cast<T&>(component).Reflect(visitor);
        };
        type.layoutProblem = UnlistedMembers<T>(type.name);
        type.origin = std::string(origin);
        if constexpr (detail::Validates<T>) {
            type.validate = [](const Component& component) {
                return static_cast<const T&>(component).Validate();
            };
        }
        return Register(std::move(type));
    }

    /// A new, unattached component of the named type; nullptr for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    /// Whether a type is registered under that name.
    static bool Has(std::string_view name);
    /// The type registered under that name, or nullptr.
    static const ComponentType* Find(std::string_view name);
    /// The entry of the component's own (most derived) type; nullptr when it is not registered.
    static const ComponentType* Find(const Component& component);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();
    /// The layout problem of every registered type that has one, by name (also logged at registration).
    static std::vector<std::string> LayoutProblems();

    /// The name without its namespaces ("Kelvane::InputPanel" gives "InputPanel").
    static std::string UnqualifiedName(std::string_view qualifiedName);
};

} // namespace Engine

#define SPLITRAIL_COMPONENT_JOIN2(a, b) a##b
#define SPLITRAIL_COMPONENT_JOIN(a, b) SPLITRAIL_COMPONENT_JOIN2(a, b)
/// Registers Type under its class name; place once, in the type's .cpp.
#define SPLITRAIL_COMPONENT(Type)                                                                            \
    namespace {                                                                                              \
    [[maybe_unused]] const bool SPLITRAIL_COMPONENT_JOIN(splitrailComponentRegistered, __LINE__) =           \
        ::Engine::ComponentRegistry::Register<Type>(#Type, __FILE__);                                        \
    }
