/*
 * Swaps shared materials for private copies on demand. OwnCopy replaces the slot's entry with a
 * copy that copies_ owns, so later reads through sharedMaterials see that copy too. Setting a slot
 * only stores the reference given; the next material() or materials() call copies it unless this
 * renderer already owns it.
 */
#include "platform/render/Renderer.hpp"

#include "platform/core/Errors.hpp"

#include <fmt/format.h>

namespace Engine {

Material* Renderer::sharedMaterial() const
{
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front().Get();
}

void Renderer::SetSharedMaterial(Material* material)
{
    if (sharedMaterials.empty()) {
        sharedMaterials.emplace_back(material);
    } else {
        sharedMaterials.front() = material;
    }
}

Material* Renderer::OwnCopy(std::size_t slot)
{
    Material* current = sharedMaterials[slot].Get();
    if (!current || copies_.Holds(current)) {
        return current;
    }
    // Two slots listing the same shared material get two separate copies, because the second slot
    // still holds the original when its turn comes.
    Material& copy = copies_.Keep(Material::NewInstance(*current));
    sharedMaterials[slot] = &copy;
    return &copy;
}

Material& Renderer::material()
{
    Material* own = sharedMaterials.empty() ? nullptr : OwnCopy(0);
    if (!own) {
        throw NullReferenceError(
            fmt::format("The {} of '{}' has no material in slot 0.", TypeName(), gameObject().Name()));
    }
    return *own;
}

std::vector<Material*> Renderer::materials()
{
    std::vector<Material*> list;
    list.reserve(sharedMaterials.size());
    for (std::size_t slot = 0; slot < sharedMaterials.size(); ++slot) {
        list.push_back(OwnCopy(slot));
    }
    return list;
}

void Renderer::SetMaterials(std::span<Material* const> list)
{
    sharedMaterials.assign(list.begin(), list.end());
}

} // namespace Engine
