/// @class Engine::MeshRenderer
/// MeshRenderer: draws one of the built-in meshes with its material slots. There are no pixels yet: the
/// component is the data a drawing host reads (mesh, slots, the object's transform).
#pragma once

#include "platform/render/PrimitiveType.hpp"
#include "platform/render/Renderer.hpp"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    /// The built-in mesh drawn.
    PrimitiveType mesh = PrimitiveType::Cube;

    ~MeshRenderer() override;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Renderer::Reflect(v);
        v("mesh", mesh);
    }
};

} // namespace Engine
