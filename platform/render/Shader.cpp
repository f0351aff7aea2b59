/*
 * Hands out integer ids for property names and keeps the program's list of shaders, both in
 * function-local statics built on first use. Define turns the property names into ids, then either
 * returns the shader already listed under that name or appends a new one. Find scans the same
 * list, whose first use also puts the built-in shaders into it.
 */
#include "platform/render/Shader.hpp"

#include "platform/core/Errors.hpp"

#include <algorithm>
#include <deque>
#include <fmt/format.h>
#include <map>

namespace Engine {
namespace {

struct PropertyNames {
    std::map<std::string, int, std::less<>> ids;
    // The empty string holds index 0, so the first name added gets id 1 and an id is directly an
    // index here.
    std::vector<std::string> names{std::string()};
};

PropertyNames& Names()
{
    static PropertyNames names;
    return names;
}

} // namespace

int Shader::PropertyToID(std::string_view name)
{
    auto& table = Names();
    if (auto found = table.ids.find(name); found != table.ids.end()) {
        return found->second;
    }
    // Taken before the append, so it equals the index the name is about to get.
    const int id = static_cast<int>(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id)
{
    const auto& names = Names().names;
    // With three entries, id 2 is looked up, while 3, 0 and -1 all give the empty entry.
    return id > 0 && id < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(id)] : names[0];
}

Shader::Shader(std::string name, std::vector<Declared> properties)
    : name_(std::move(name)), properties_(std::move(properties))
{
}

const Shader& Shader::Define(std::string name, const std::vector<ShaderProperty>& colorProperties)
{
    std::vector<Declared> declared;
    declared.reserve(colorProperties.size());
    for (const auto& property : colorProperties) {
        declared.push_back({PropertyToID(property.name), property.defaultValue});
    }
    if (const Shader* known = Find(name)) {
        // Order and count matter too: the same properties listed in another order do not match.
        const bool same = std::equal(known->properties_.begin(), known->properties_.end(), declared.begin(),
                                     declared.end(), [](const Declared& a, const Declared& b) {
                                         return a.id == b.id && a.defaultValue == b.defaultValue;
                                     });
        if (!same) {
            throw ArgumentError(fmt::format("Shader '{}' is already defined with other properties.", name));
        }
        return *known;
    }
    // Built here and then moved in, because the constructor is private and the deque could not
    // call it.
    return Registry().emplace_back(Shader(std::move(name), std::move(declared)));
}

const Shader* Shader::Find(std::string_view name)
{
    for (const Shader& shader : Registry()) {
        if (shader.name_ == name) {
            return &shader;
        }
    }
    return nullptr;
}

std::deque<Shader>& Shader::Registry()
{
    // Shaders are never removed and a deque never moves its elements: materials keep plain pointers.
    static std::deque<Shader> shaders = [] {
        // Define must not be used in this initialiser: it calls Registry() again while the static
        // is still being built.
        const int color = PropertyToID("_Color");
        const int baseColor = PropertyToID("_BaseColor");
        const int emission = PropertyToID("_EmissionColor");
        // Light from behind the silhouette: what keeps a figure apart from any background.
        const int rim = PropertyToID("_RimColor");
        std::deque<Shader> builtIn;
        // Standard() and Lit() fetch by position, so these two stay first and in this order.
        builtIn.push_back(
            Shader("Standard", {{color, Color::White()}, {emission, Color::Black()}, {rim, Color::Black()}}));
        builtIn.push_back(
            Shader("Lit", {{baseColor, Color::White()}, {emission, Color::Black()}, {rim, Color::Black()}}));
        return builtIn;
    }();
    return shaders;
}

const Shader& Shader::Standard()
{
    return Registry()[0];
}

const Shader& Shader::Lit()
{
    return Registry()[1];
}

bool Shader::HasProperty(int id) const
{
    return std::any_of(properties_.begin(), properties_.end(), [&](const Declared& p) { return p.id == id; });
}

bool Shader::TryGetDefault(int id, Color& value) const
{
    // The first match wins; without one, value is left untouched.
    for (const Declared& property : properties_) {
        if (property.id == id) {
            value = property.defaultValue;
            return true;
        }
    }
    return false;
}

} // namespace Engine
