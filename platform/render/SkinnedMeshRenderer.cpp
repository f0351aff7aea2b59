/*
 * Keeps shape names and weights in two parallel lists that may differ in length, the names
 * deciding which indices are valid. The methods that take an index call CheckIndex before casting
 * it to an unsigned slot. A failed name search gives -1, which those methods refuse.
 */
#include "platform/render/SkinnedMeshRenderer.hpp"

#include "platform/core/Errors.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <fmt/format.h>

namespace Engine {

void SkinnedMeshRenderer::CheckIndex(int index) const
{
    if (index < 0 || index >= BlendShapeCount()) {
        throw ArgumentError(fmt::format("Blend shape index {} is out of range on '{}' ({} blend shapes).",
                                        index, gameObject().Name(), BlendShapeCount()));
    }
}

const std::string& SkinnedMeshRenderer::GetBlendShapeName(int index) const
{
    CheckIndex(index);
    return blendShapes[static_cast<std::size_t>(index)];
}

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const
{
    for (int i = 0; i < BlendShapeCount(); ++i) {
        if (blendShapes[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    CheckIndex(index);
    const auto slot = static_cast<std::size_t>(index);
    return slot < blendShapeWeights.size() ? blendShapeWeights[slot] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    CheckIndex(index);
    const auto slot = static_cast<std::size_t>(index);
    if (blendShapeWeights.size() <= slot) {
        // Grows to the full shape count at once: with 4 shapes and 1 weight, setting index 2 makes
        // 4 weights, the new ones 0. The checked slot is below that count, so this never shrinks
        // the list.
        blendShapeWeights.resize(blendShapes.size(), 0.0f);
    }
    blendShapeWeights[slot] = weight;
}

} // namespace Engine

SPLITRAIL_COMPONENT(Engine::SkinnedMeshRenderer)
