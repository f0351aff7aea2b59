/*
 * Turns a JSON resource into a Material in two steps: the fields are read and checked first, then
 * the material is created and its colours are set. A field that fails a check throws FormatError
 * before Create runs. Both fields may be left out, so an empty object gives a Standard material
 * with no colours of its own.
 */
#include "platform/render/MaterialFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/storage/Resources.hpp"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace Engine::MaterialFile {
namespace {

using Json = nlohmann::json;

Color ReadColor(const Json& value, const std::string& property)
{
    // Shape and element types are tested before any get<float>(), so a wrong value gives a
    // FormatError naming the property rather than an exception from the JSON library.
    const bool numbers = value.is_array() && (value.size() == 3 || value.size() == 4) &&
                         std::all_of(value.begin(), value.end(), [](const Json& n) { return n.is_number(); });
    if (!numbers) {
        throw FormatError(
            fmt::format("colour '{}' is {}, expected [r, g, b] or [r, g, b, a]", property, value.dump()));
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.0f};
}

} // namespace

Material& Load(std::string_view resourceName)
{
    const std::optional<Json> file = Resources::LoadJson(resourceName);
    if (!file || !file->is_object()) {
        throw FormatError("a material file is a JSON object with \"shader\" and \"colors\"");
    }
    const Shader* shader = &Shader::Standard();
    // The JSON object yields its keys in sorted order, "colors" before "shader", so the values
    // wait here until the shader is known.
    std::vector<std::pair<std::string, Color>> colors;
    for (const auto& [key, value] : file->items()) {
        if (key == "shader") {
            // A value that is not a string becomes nullptr and shares the error for an unknown
            // name.
            shader = value.is_string() ? Shader::Find(value.get<std::string>()) : nullptr;
            if (!shader) {
                throw FormatError(fmt::format("unknown shader {}", value.dump()));
            }
        } else if (key == "colors" && value.is_object()) {
            for (const auto& [property, colour] : value.items()) {
                colors.emplace_back(property, ReadColor(colour, property));
            }
        } else {
            throw FormatError(
                fmt::format("unexpected field \"{}\" (a material has \"shader\" and \"colors\")", key));
        }
    }
    // Built only once everything is read, so a refused file leaves nothing behind.
    Material& material = Material::Create(*shader, std::filesystem::path(resourceName).stem().string());
    for (const auto& [property, colour] : colors) {
        material.SetColor(property, colour);
    }
    return material;
}

} // namespace Engine::MaterialFile
