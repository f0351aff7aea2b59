/// @class Engine::Shader
/// Shader: what the engine's data knows of a surface program: a name and the colour properties it declares,
/// each with the value a material shows until it sets its own. Shaders are defined once and live for the
/// whole program (materials point at them). Built in: "Standard" (_Color, _EmissionColor) and "Lit"
/// (_BaseColor, _EmissionColor). Property ids are the engine's integer handles for property names: the same
/// name gives the same id for the whole run. Main thread only.
#pragma once

#include "platform/math/Color.hpp"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// One colour property of a shader.
struct ShaderProperty {
    /// The property's name.
    std::string name;
    /// Its value in a new material.
    Color defaultValue = Color::White();
};

class Shader {
public:
    /// The id of a property name, handed out on first use.
    static int PropertyToID(std::string_view name);
    /// The name behind an id (empty for an id never handed out).
    static const std::string& PropertyName(int id);

    /// Defines a shader; a known name again returns it if the properties agree, else throws ArgumentError.
    static const Shader& Define(std::string name, std::vector<ShaderProperty> colorProperties);
    /// A defined shader by name, or nullptr.
    static const Shader* Find(std::string_view name);
    /// The unlit shader.
    static const Shader& Standard();
    /// The lit shader.
    static const Shader& Lit();

    /// The shader's name.
    const std::string& Name() const { return name_; }
    /// Whether the shader has the property of that id.
    bool HasProperty(int id) const;
    /// Whether the shader has the property of that name.
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    /// The declared default of a property; false when the shader lacks it.
    bool TryGetDefault(int id, Color& value) const;

private:
    struct Declared {
        int id;
        Color defaultValue;
    };
    Shader(std::string name, std::vector<Declared> properties);
    /// Every defined shader, the built-in ones first.
    static std::deque<Shader>& Registry();

    std::string name_;
    std::vector<Declared> properties_;
};

} // namespace Engine
