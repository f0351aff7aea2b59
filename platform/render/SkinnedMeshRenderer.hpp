/// @class Engine::SkinnedMeshRenderer
/// SkinnedMeshRenderer: a renderer whose mesh carries named blend shapes (morph targets). Shapes are
/// addressed by index (0 to count - 1) or by name; weights are on the engine's 0 to 100 scale but stored as
/// given. An index outside the shapes throws ArgumentError; a weight never set reads 0.
#pragma once

#include "platform/render/Renderer.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SkinnedMeshRenderer : public Renderer {
public:
    /// The mesh's blend shapes, by name, in index order.
    std::vector<std::string> blendShapes;
    /// Weight per blend shape; shorter than blendShapes means 0 for the rest.
    std::vector<float> blendShapeWeights;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Renderer::Reflect(v);
        v("blendShapes", blendShapes);
        v("blendShapeWeights", blendShapeWeights);
    }

    /// Blend shapes of the mesh.
    int BlendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    /// The name of the blend shape at index.
    const std::string& GetBlendShapeName(int index) const;
    /// The first shape of exactly that name (case-sensitive), or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    /// The weight of the blend shape at index, 0 to 100.
    float GetBlendShapeWeight(int index) const;
    /// Sets the weight of the blend shape at index, 0 to 100.
    void SetBlendShapeWeight(int index, float weight);

private:
    void CheckIndex(int index) const;
};

} // namespace Engine
