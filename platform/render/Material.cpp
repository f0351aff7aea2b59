/*
 * Stores a material's colours as a short list of id and value pairs laid over the defaults its
 * shader declares. Reads search the list first, then the shader; writes go only to the list, so a
 * shader used by several materials is never changed. The Create functions pass new materials to
 * the current AssetStore, while NewInstance hands its copy to the caller. During static
 * initialisation a loader is also registered that builds materials from resource names.
 */
#include "platform/render/Material.hpp"

#include "platform/core/Log.hpp"
#include "platform/render/AssetStore.hpp"
#include "platform/render/MaterialFile.hpp"
#include "platform/scene/ResourceTypes.hpp"

#include <fmt/format.h>

namespace Engine {
namespace {

int MainColor()
{
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

Object& LoadResource(std::string_view name)
{
    return MaterialFile::Load(name);
}

[[maybe_unused]] const bool registered = ResourceTypes::Register<Material>(&LoadResource);

} // namespace

Material::Material(const Shader& shader, std::string name) : shader_(&shader)
{
    SetName(std::move(name));
}

Material& Material::Create(const Shader& shader, std::string name)
{
    return AssetStore::Current().Keep(std::unique_ptr<Material>(new Material(shader, std::move(name))));
}

Material& Material::Create(const Material& source)
{
    // The constructor is private, which std::make_unique could not call, so the object is made
    // with new inside a member.
    auto copy = std::unique_ptr<Material>(new Material(*source.shader_, source.Name()));
    copy->colors_ = source.colors_;
    return AssetStore::Current().Keep(std::move(copy));
}

std::unique_ptr<Material> Material::NewInstance(const Material& source)
{
    auto copy = std::unique_ptr<Material>(new Material(*source.shader_, source.Name() + " (Instance)"));
    copy->colors_ = source.colors_;
    return copy;
}

Color Material::GetColor(int id) const
{
    for (const auto& [property, value] : colors_) {
        if (property == id) {
            return value;
        }
    }
    Color value;
    if (shader_->TryGetDefault(id, value)) {
        return value;
    }
    Log::Error(fmt::format("Material '{}' with shader '{}' has no colour property '{}'.", Name(),
                           shader_->Name(), Shader::PropertyName(id)));
    return Color::Clear();
}

void Material::SetColor(int id, Color value)
{
    // Overwriting in place keeps at most one pair per id, which the first-match search in GetColor
    // relies on.
    for (auto& [property, stored] : colors_) {
        if (property == id) {
            stored = value;
            return;
        }
    }
    colors_.emplace_back(id, value);
}

Color Material::color() const
{
    return GetColor(MainColor());
}

void Material::SetColor(Color value)
{
    SetColor(MainColor(), value);
}

} // namespace Engine
