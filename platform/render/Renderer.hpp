/// @class Engine::Renderer
/// Renderer: the base of every component that draws its object, with a list of material slots. Slots hold
/// shared materials; material() and materials() hand out this renderer's own copies instead, made on first
/// access and kept in the slots from then on, so a change to them shows on this renderer only. The copies
/// belong to the renderer and are freed with it.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/OwnedObjects.hpp"

#include <span>
#include <vector>

namespace Engine {

class Renderer : public Behaviour {
public:
    /// The material slots, shared as they are given.
    std::vector<Ref<Material>> sharedMaterials;
    /// Whether it casts a shadow in the sun's light (the sun of the scene's Sky).
    bool castShadows = true;
    /// Whether the shadows of others fall on it.
    bool receiveShadows = true;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("sharedMaterials", sharedMaterials);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
        v.Transient("copies", copies_);
    }

    /// Slot 0, or nullptr when there is none or it is missing.
    Material* sharedMaterial() const;
    /// Puts the material into slot 0 (creating the slot) as it is, shared.
    void SetSharedMaterial(Material* material);

    /// This renderer's own copy of slot 0, made on first access; throws NullReferenceError without one.
    Material& material();
    /// Puts the material into slot 0 as it is.
    void SetMaterial(Material& material) { SetSharedMaterial(&material); }
    /// This renderer's own copies of every slot (a missing slot stays nullptr).
    std::vector<Material*> materials();
    /// Replaces every slot with the given materials, as they are.
    void SetMaterials(std::span<Material* const> list);

protected:
    Renderer() = default;

private:
    Material* OwnCopy(std::size_t slot);

    OwnedObjects copies_;
};

} // namespace Engine
