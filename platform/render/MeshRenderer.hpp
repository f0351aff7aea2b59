/// @class Engine::MeshRenderer
/// MeshRenderer: draws one of the built-in meshes, or a mesh from a file (`sharedMesh`, which then takes
/// the built-in's place), with its material slots. There are no pixels yet: the component is the data a
/// drawing host reads (mesh, slots, the object's transform).
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/PrimitiveType.hpp"
#include "platform/render/Renderer.hpp"

namespace Engine {

class MeshRenderer : public Renderer {
public:
    /// The built-in mesh drawn.
    PrimitiveType mesh = PrimitiveType::Cube;
    /// A mesh from a file, {"resource": "meshes/RunnerBody.glb"}; drawn instead of `mesh` when live.
    Ref<Mesh> sharedMesh;

    ~MeshRenderer() override;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Renderer::Reflect(v);
        v("mesh", mesh);
        v("sharedMesh", sharedMesh);
    }
};

} // namespace Engine
