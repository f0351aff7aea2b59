/*
 * Changes how a renderer looks: material colours, the material in one slot, and blend-shape
 * weights. The SetColor overload that takes a name resolves it to a property id and leaves the
 * check to the id overload. The weight functions resolve their Ref once with Get and pass the
 * index through InRange before using it; a name is turned into an index first. The property ids
 * are filled in during static initialisation, so initialisers in other source files cannot count
 * on them.
 */
#include "kelvane/extensions/RendererExtensions.hpp"

#include "platform/core/Log.hpp"
#include "platform/render/Shader.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <vector>

namespace Kelvane::RendererExtensions {

using Engine::Color;
using Engine::Material;
using Engine::Ref;
using Engine::SkinnedMeshRenderer;

// Looked up in this order, once, when the program starts.
const int ColorProperty = Engine::Shader::PropertyToID("_Color");
const int BaseColorProperty = Engine::Shader::PropertyToID("_BaseColor");

namespace {

// The -1 of an unknown name fails the first test; with 3 shapes, 0 to 2 pass and 3 fails.
bool InRange(const SkinnedMeshRenderer& renderer, int index)
{
    return index >= 0 && index < renderer.BlendShapeCount();
}

} // namespace

void SetColor(Material& material, Color color)
{
    // _BaseColor wins when a material has both properties.
    material.SetColor(material.HasProperty(BaseColorProperty) ? BaseColorProperty : ColorProperty, color);
}

void SetColor(Material& material, std::string_view shaderProp, Color color)
{
    SetColor(material, Engine::Shader::PropertyToID(shaderProp), color);
}

void SetColor(Material& material, int shaderProp, Color color)
{
    if (material.HasProperty(shaderProp)) {
        material.SetColor(shaderProp, color);
    }
}

void ChangeMaterial(Engine::Renderer& renderer, Material* material, int materialIndex)
{
    std::vector<Material*> list = renderer.materials();
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (materialIndex >= 0 && materialIndex < static_cast<int>(list.size())) {
        list[static_cast<std::size_t>(materialIndex)] = material;
    } else {
        Engine::Log::Error(fmt::format("Renderer doesn't have a material at {}", materialIndex));
    }
    // The slot was replaced only in a local list, so nothing changes on the renderer until this
    // write. After an invalid index the list goes back unchanged.
    renderer.SetMaterials(list);
}

void GetBlendShapeIndex(const SkinnedMeshRenderer& skinnedMeshRenderer, std::string_view blendShapeName,
                        int& blendShapeIndex)
{
    blendShapeIndex = skinnedMeshRenderer.GetBlendShapeIndex(blendShapeName);
}

void SetBlendShapeWeight(const Ref<SkinnedMeshRenderer>& skinnedMeshRenderer, int blendShapeIndex,
                         float blendShapeWeight)
{
    SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Get();
    if (renderer && InRange(*renderer, blendShapeIndex)) {
        renderer->SetBlendShapeWeight(blendShapeIndex, std::clamp(blendShapeWeight, 0.0f, 100.0f));
    }
}

void SetBlendShapeWeight(const Ref<SkinnedMeshRenderer>& skinnedMeshRenderer, std::string_view blendShapeName,
                         float blendShapeWeight)
{
    SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Get();
    if (!renderer) {
        return;
    }
    int index = -1;
    GetBlendShapeIndex(*renderer, blendShapeName, index);
    if (InRange(*renderer, index)) {
        // Calls the renderer directly rather than the index overload, so 150 goes through as 150
        // where that one would pass 100.
        renderer->SetBlendShapeWeight(index, blendShapeWeight);
    }
}

float GetBlendShapeWeight(const Ref<SkinnedMeshRenderer>& skinnedMeshRenderer, int blendShapeIndex)
{
    const SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Get();
    return renderer && InRange(*renderer, blendShapeIndex) ? renderer->GetBlendShapeWeight(blendShapeIndex)
                                                           : 0.0f;
}

float GetBlendShapeWeight(const Ref<SkinnedMeshRenderer>& skinnedMeshRenderer,
                          std::string_view blendShapeName)
{
    const SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Get();
    if (!renderer) {
        return 0.0f;
    }
    int index = -1;
    GetBlendShapeIndex(*renderer, blendShapeName, index);
    return InRange(*renderer, index) ? renderer->GetBlendShapeWeight(index) : 0.0f;
}

} // namespace Kelvane::RendererExtensions
