/// @class Engine::Material
/// Material: a shader and the colour values set on it; an engine object shared by every renderer that
/// lists it. Create() puts a material in the runtime's AssetStore (it lives until the runtime ends or it
/// is destroyed); a renderer's per-renderer copy belongs to that renderer (see Renderer::material()).
/// Colours are linear RGBA; properties are addressed by name or by Shader::PropertyToID.
#pragma once

#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"
#include "platform/render/Shader.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class Material final : public Object {
public:
    /// A new material kept by the runtime's asset store.
    static Material& Create(const Shader& shader = Shader::Standard(), std::string name = "Material");
    /// A copy of source (shader, values and name), kept in the AssetStore.
    static Material& Create(const Material& source);

    /// The shader the material uses.
    const Shader& shader() const { return *shader_; }
    /// Changes the shader; values already set stay.
    void SetShader(const Shader& shader) { shader_ = &shader; }

    /// Whether the shader declares the property.
    bool HasProperty(int id) const { return shader_->HasProperty(id); }
    /// Whether the shader has that property.
    bool HasProperty(std::string_view name) const { return shader_->HasProperty(name); }

    /// The value set, else the shader's default, else an error line and transparent black.
    Color GetColor(int id) const;
    /// A colour property by name.
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    /// Stores the value, also for a property the shader does not declare (it then has no visible effect).
    void SetColor(int id, Color value);
    /// Sets a colour property by name.
    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    /// The main colour, "_Color".
    Color color() const;
    /// Sets the main colour.
    void SetColor(Color value);

private:
    friend class Renderer;
    Material(const Shader& shader, std::string name);
    /// A copy owned by the caller, named "<name> (Instance)".
    static std::unique_ptr<Material> NewInstance(const Material& source);

    const Shader* shader_;
    std::vector<std::pair<int, Color>> colors_;
};

} // namespace Engine
