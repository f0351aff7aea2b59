// SceneRenderer: draws the active scene of a runtime from its main camera (perspective or orthographic)
// into the framebuffer bound in the current GL 3.3 context. In order: a sky gradient; every enabled
// MeshRenderer on an active object, in its first material's colour ("_Color", else "_BaseColor", plus
// "_EmissionColor"), lit by one directional light and a sky/ground ambient, hazed with distance (not in an
// orthographic view); translucent ones after, far to near;
// then the live particles as round camera-facing sprites that fade over their life. The GL objects are
// made once; a frame allocates nothing beyond the draw lists it keeps and reuses.
#pragma once

#include "platform/math/Color.hpp"
#include "platform/math/Matrix4x4.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/render/PrimitiveType.hpp"

#include <array>
#include <memory>
#include <vector>

namespace Engine {

class GameObject;
class GlProgram;
class ParticleSystem;
class MeshRenderer;
class Runtime;

class SceneRenderer {
public:
    /// The sky straight up and at the horizon; far objects haze into the horizon colour.
    static constexpr Color SkyZenith{0.29f, 0.54f, 0.89f};
    static constexpr Color SkyHorizon{0.80f, 0.89f, 0.97f};
    /// Colour of a renderer without a material.
    static constexpr Color NoMaterial{0.8f, 0.8f, 0.8f};

    /// Needs a current GL 3.3 core context; throws DisplayError when a shader does not build.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws the runtime's active scene over the whole pixelWidth x pixelHeight framebuffer; without a
    /// camera only the sky shows.
    void Render(Runtime& runtime, int pixelWidth, int pixelHeight);

private:
    struct GpuMesh {
        unsigned int vertexArray = 0;
        unsigned int vertexBuffer = 0;
        unsigned int indexBuffer = 0;
        int indexCount = 0;
    };
    struct DrawItem {
        Matrix4x4 model;
        PrimitiveType mesh;
        Color color;
        Color emission;
        float depth;
    };
    struct ParticleInstance {
        float x, y, z, size;
        float r, g, b, a;
    };

    void Collect(const GameObject& object, Vector3 cameraPosition, Vector3 cameraForward);
    void AddMesh(const MeshRenderer& renderer, Vector3 cameraPosition, Vector3 cameraForward);
    void AddParticles(const ParticleSystem& system);
    void DrawSky(const Matrix4x4& projection, const Matrix4x4& view);
    void DrawMeshes(const std::vector<DrawItem>& items, const Matrix4x4& viewProjection,
                    Vector3 cameraPosition, float hazeDensity);
    void DrawParticles(const Matrix4x4& projection, const Matrix4x4& view);

    std::unique_ptr<GlProgram> skyProgram_;
    std::unique_ptr<GlProgram> meshProgram_;
    std::unique_ptr<GlProgram> particleProgram_;
    std::array<GpuMesh, 5> meshes_{};
    unsigned int emptyVertexArray_ = 0;
    unsigned int particleVertexArray_ = 0;
    unsigned int particleCornerBuffer_ = 0;
    unsigned int particleInstanceBuffer_ = 0;
    std::size_t particleCapacity_ = 0;
    int colorId_ = 0;
    int baseColorId_ = 0;
    int emissionId_ = 0;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> translucent_;
    std::vector<ParticleInstance> particles_;
};

} // namespace Engine
