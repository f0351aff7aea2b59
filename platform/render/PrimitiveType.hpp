/// @enum Engine::PrimitiveType
/// The built-in meshes a MeshRenderer can show, each of unit size around its object's origin. Scene files
/// name them as written here ("Cube", "Cylinder", ...).
#pragma once

#include <array>
#include <string_view>

namespace Engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane };

/// The names a scene file gives the values.
constexpr std::array<std::string_view, 5> EnumNames(PrimitiveType)
{
    return {"Cube", "Sphere", "Capsule", "Cylinder", "Plane"};
}

} // namespace Engine
