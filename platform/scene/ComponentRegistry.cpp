/*
 * Keeps the component types in two tables: one by name, which owns the entries, and one by C++
 * type, which points into the first. Register fills both and nothing is ever removed, so a pointer
 * from Find stays good while the tables live. Create, Has and the listings read the name table,
 * while Find for a component goes by its runtime type. FindMethod builds on that, running the
 * entry's reflect with a visitor that picks out one method.
 */
#include "platform/scene/ComponentRegistry.hpp"

#include "platform/core/Log.hpp"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <typeindex>
#include <unordered_map>

namespace Engine {

namespace {

struct Tables {
    std::map<std::string, ComponentType, std::less<>> byName;
    // Points at values inside byName; std::map does not move its nodes, so later insertions leave
    // these pointers valid.
    std::unordered_map<std::type_index, const ComponentType*> byType;
};

// Built on first use: registration runs from static initialisers in any order.
Tables& Registry()
{
    static Tables tables;
    return tables;
}

class MethodFinder final : public FieldVisitor {
public:
    explicit MethodFinder(std::string_view name) : name_(name) {}
    void Field(std::string_view, void*, const FieldType&) override {}
    void OnMethod(const MethodEntry& entry) override
    {
        // The first entry of that name wins; a later one does not replace it.
        if (!found && entry.name == name_) {
            found = entry;
        }
    }
    std::optional<MethodEntry> found;

private:
    std::string_view name_;
};

// "Player (game/Player.cpp)": the class, and the file's last two path parts, which are enough to find it.
std::string Described(const ComponentType& type)
{
    std::string described = DemangledName(type.type->name());
    if (!type.origin.empty()) {
        const std::filesystem::path origin(type.origin);
        // "/src/game/Player.cpp" gives "game/Player.cpp"; a bare "Player.cpp" has no parent path
        // and is shown as it is.
        const std::filesystem::path shown =
            origin.has_parent_path() ? origin.parent_path().filename() / origin.filename() : origin;
        described += " (" + shown.string() + ")";
    }
    return described;
}

} // namespace

bool ComponentRegistry::Register(ComponentType type)
{
    Tables& tables = Registry();
    if (auto existing = tables.byName.find(type.name); existing != tables.byName.end()) {
        const ComponentType& first = existing->second;
        // An empty origin on either side can't tell two classes apart, so it counts as a match.
        // Registering the same class again then succeeds and leaves the first entry as it was.
        const bool sameOrigin = first.origin.empty() || type.origin.empty() || first.origin == type.origin;
        if (*first.type == *type.type && sameOrigin) {
            return true;
        }
        Log::Error(
            fmt::format("Component type '{}' is registered twice, by two different classes: {} and {}; "
                        "the second is ignored (rename one, or give it a namespace of its own).",
                        type.name, Described(first), Described(type)));
        return false;
    }
    if (!type.layoutProblem.empty()) {
        Log::Error(type.layoutProblem);
    }
    const std::string name = type.name;
    const std::type_info* info = type.type;
    auto [entry, inserted] = tables.byName.emplace(name, std::move(type));
    // emplace keeps an entry that is already there, so a class registered under two names is found
    // by type under the first.
    tables.byType.emplace(std::type_index(*info), &entry->second);
    return inserted;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name)
{
    const ComponentType* type = Find(name);
    return type ? type->create() : nullptr;
}

bool ComponentRegistry::Has(std::string_view name)
{
    return Find(name) != nullptr;
}

const ComponentType* ComponentRegistry::Find(std::string_view name)
{
    const Tables& tables = Registry();
    const auto found = tables.byName.find(name);
    return found == tables.byName.end() ? nullptr : &found->second;
}

const ComponentType* ComponentRegistry::Find(const Component& component)
{
    const Tables& tables = Registry();
    // An exact match: an unregistered class derived from a registered one finds nothing, not its
    // base's entry.
    const auto found = tables.byType.find(std::type_index(typeid(component)));
    return found == tables.byType.end() ? nullptr : found->second;
}

std::vector<std::string> ComponentRegistry::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, type] : Registry().byName) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> ComponentRegistry::LayoutProblems()
{
    std::vector<std::string> problems;
    for (const auto& [name, type] : Registry().byName) {
        if (!type.layoutProblem.empty()) {
            problems.push_back(type.layoutProblem);
        }
    }
    return problems;
}

std::string ComponentRegistry::UnqualifiedName(std::string_view qualifiedName)
{
    // For "A::B::C" rfind gives 4, and substr(6) leaves "C".
    const auto colon = qualifiedName.rfind("::");
    return std::string(colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 2));
}

std::optional<MethodEntry> FindMethod(Object& target, std::string_view name)
{
    auto* component = dynamic_cast<Component*>(&target);
    const ComponentType* type = component ? ComponentRegistry::Find(*component) : nullptr;
    if (type == nullptr) {
        return std::nullopt;
    }
    MethodFinder finder(name);
    // reflect casts to the registered class without a check; that holds because the entry was
    // looked up by this component's own runtime type.
    type->reflect(*component, finder);
    return finder.found;
}

} // namespace Engine
