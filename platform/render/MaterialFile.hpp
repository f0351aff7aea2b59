/// @namespace Engine::MaterialFile
/// Material resources: JSON files under assets/, e.g. "materials/Gate.json":
///   {"shader": "Standard", "colors": {"_Color": [1, 0, 0, 1]}}
/// "shader" names a defined shader (default "Standard"); "colors" sets colour properties by name, each as
/// three or four numbers (alpha 1 when left out). The material is named after the file, without folder
/// and extension, and kept in the AssetStore. Scene files refer to one as {"resource":
/// "materials/Gate.json"}.
#pragma once

#include "platform/render/Material.hpp"

#include <string_view>

namespace Engine::MaterialFile {

/// Builds the material of a resource; a file that does not describe one throws FormatError with the reason.
Material& Load(std::string_view resourceName);

} // namespace Engine::MaterialFile
