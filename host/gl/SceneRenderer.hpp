/// @class Engine::SceneRenderer
/// SceneRenderer: draws the active scene of a runtime from its main camera (perspective or orthographic)
/// into the framebuffer bound in the current GL 3.3 or WebGL 2 context: every enabled MeshRenderer on an
/// active object (its mesh from a file, uploaded the first time it is seen, else the built-in one), in its
/// first material's colour times the mesh's vertex colours ("_Color", else "_BaseColor", plus
/// "_EmissionColor"), lit by one directional light (the Sky's sun) and a sky/ground ambient, with a rim of
/// light round the silhouette where the material asks for one ("_RimColor"), hazed with distance (not in an
/// orthographic view), then a sky gradient where they left the screen. In a perspective view the opaque
/// ones cast soft shadows in the sun's light on the opaque ones near the camera (a shadow map of the space
/// some twenty units ahead; renderers choose with castShadows and receiveShadows); translucent ones after,
/// far to near; the sky's and the light's colours are the scene's Sky (platform/render/Sky.hpp), else a clear
/// day; then the live particles as round camera-facing sprites that fade over their life. Objects that share
/// a mesh are drawn together, one instanced draw per mesh and detail; those wholly outside the view are left
/// out. The round meshes come in several details: each object gets the coarsest whose outline stays within a
/// quarter of a pixel of the round shape, so far and small ones cost few triangles. The GL objects are made
/// once; a frame allocates nothing beyond the draw lists it keeps and reuses.
#pragma once

#include "host/gl/Letterbox.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Matrix4x4.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/math/Vector4.hpp"
#include "platform/render/PrimitiveType.hpp"
#include "platform/render/Sky.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class GameObject;
class GlProgram;
class ParticleSystem;
class Mesh;
class MeshRenderer;
class Runtime;

class SceneRenderer {
public:
    /// Colour of a renderer without a material.
    static constexpr Color NoMaterial{0.8f, 0.8f, 0.8f};

    /// Needs a current GL 3.3 core or WebGL 2 context; throws DisplayError when a shader does not build.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws the runtime's active scene into the view (pixels of the framebuffer, from its bottom left),
    /// leaving the rest of the framebuffer as it is; without a camera only the sky shows.
    void Render(Runtime& runtime, const Viewport& viewport);
    /// Draws the particles of the last Render's systems that ask to be drawn over the canvases
    /// (drawOverCanvas), from the same camera and against the same depth; call it after the canvases.
    void RenderOverCanvas(const Viewport& viewport);

private:
    struct GpuMesh {
        unsigned int vertexArray = 0;
        unsigned int vertexBuffer = 0;
        unsigned int indexBuffer = 0;
        int indexCount = 0;
        /// Of the sphere around the origin that holds the mesh, in its own units.
        float radius = 0;
        /// Where its draw comes among the opaque ones: meshes from files, then the built-in ones in their
        /// order, so the ground's plane comes last and is shaded only where nothing stands on it.
        int order = 0;
    };
    /// Segments around the round meshes, finest first; the cube and the plane have only the first.
    static constexpr std::array<int, 5> DetailSegments{32, 24, 16, 12, 8};
    struct DrawItem {
        /// The transform's own cached matrix: nothing changes transforms while a frame is drawn.
        const Matrix4x4* model;
        const GpuMesh* mesh;
        Color color;
        Color emission;
        Color rim;
        float depth;
        /// Of its bounding sphere, in the world.
        Vector3 centre;
        float radius;
        bool mirrored;
        bool castsShadow;
        /// Asks for shadows; whether it gets them depends on where it stands this frame.
        bool receivesShadow;
    };
    /// One object as the mesh shader reads it, column by column.
    struct MeshInstance {
        float model[16];
        float normalMatrix[9];
        float color[4];
        float emission[3];
        float rim[3];
    };
    /// Attribute locations of the mesh shader: model (2-5), normal matrix (6-8), colours (9, 10) and the
    /// rim light (12) per instance; 11 is the vertex colour, white where a mesh has none.
    static constexpr unsigned int FirstInstanceAttribute = 2;
    static constexpr unsigned int LastInstanceAttribute = 10;
    static constexpr unsigned int VertexColorAttribute = 11;
    static constexpr unsigned int RimAttribute = 12;
    struct ParticleInstance {
        float x, y, z, size;
        float r, g, b, a;
    };

    /// Makes the shadow map's texture and framebuffer; leaves both 0 where the context cannot draw into it.
    void CreateShadowMap();
    void Collect(const GameObject& object, Vector3 cameraPosition, Vector3 cameraForward);
    /// The coarsest detail that looks like the finest from the camera.
    std::uint8_t DetailFor(PrimitiveType mesh, Vector3 centre, float scale) const;
    void AddMesh(const MeshRenderer& renderer, Vector3 cameraPosition, Vector3 cameraForward);
    /// The GL copy of a mesh from a file, made on first use.
    const GpuMesh& FileMesh(const Mesh& mesh);
    void AddParticles(const ParticleSystem& system);
    void DrawParticles(const std::vector<ParticleInstance>& particles, const Matrix4x4& projection,
                       const Matrix4x4& view);
    /// behind: only where nothing has been drawn yet.
    void DrawSky(const Matrix4x4& projection, const Matrix4x4& view, bool behind);
    /// Where the sun's shadows are looked up this frame (textureMatrix: from the world to the map's
    /// texture coordinates and depth); receivers outside it are drawn without.
    struct ShadowView {
        Matrix4x4 viewProjection;
        Matrix4x4 textureMatrix;
        /// The light's axes (forward along its rays) and the middle of the square, along right and up.
        Vector3 right, up, forward;
        float centreRight = 0, centreUp = 0;
        /// Along forward, the depths the map spans.
        float nearest = 0, farthest = 0;
        /// Whether a ball lies at least partly within the map's box.
        bool Holds(Vector3 centre, float radius) const;
    };
    /// The sun's view of the space ahead of the camera, moved in whole texels of the map so that still
    /// shadows do not crawl as the camera moves.
    void ChooseShadowView(Vector3 cameraPosition, Vector3 cameraForward, Vector3 towardsSun);
    /// Draws the casters' depth into the shadow map, leaving the main framebuffer bound.
    void DrawShadowMap(const Viewport& viewport);
    void UploadInstances(const std::vector<DrawItem>& items);
    /// shadows: receivers that the shadow view holds are drawn with the shadow map.
    void DrawMeshes(const std::vector<DrawItem>& items, const Matrix4x4& viewProjection,
                    Vector3 cameraPosition, float hazeDensity, bool shadows);
    void PointInstances(std::size_t first);

    std::unique_ptr<GlProgram> skyProgram_;
    std::unique_ptr<GlProgram> meshProgram_;
    std::unique_ptr<GlProgram> shadowedMeshProgram_;
    std::unique_ptr<GlProgram> depthProgram_;
    std::unique_ptr<GlProgram> particleProgram_;
    /// By mesh type, then detail.
    std::array<std::array<GpuMesh, DetailSegments.size()>, 5> meshes_{};
    /// By the mesh's instance id, which is never reused.
    std::unordered_map<int, GpuMesh> fileMeshes_;
    unsigned int meshInstanceBuffer_ = 0;
    /// The sun's depth, and the framebuffer it is drawn through: 0 both where the context has none.
    unsigned int shadowTexture_ = 0;
    unsigned int shadowFramebuffer_ = 0;
    ShadowView shadowView_;
    std::vector<DrawItem> casters_;
    unsigned int emptyVertexArray_ = 0;
    unsigned int particleVertexArray_ = 0;
    unsigned int particleCornerBuffer_ = 0;
    unsigned int particleInstanceBuffer_ = 0;
    std::size_t particleCapacity_ = 0;
    int colorId_ = 0;
    int baseColorId_ = 0;
    int emissionId_ = 0;
    int rimId_ = 0;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> translucent_;
    std::vector<MeshInstance> instances_;
    std::array<Vector4, 6> frustum_{};
    /// The view-projection's last row (a point's clip w) and the pixels one unit spans at w = 1.
    Vector4 clipW_{};
    float pixelsPerUnit_ = 0;
    std::vector<ParticleInstance> particles_;
    std::vector<ParticleInstance> overCanvasParticles_;
    /// The last Render's camera, for RenderOverCanvas.
    Matrix4x4 lastProjection_;
    Matrix4x4 lastView_;
    SkyColors sky_;
};

} // namespace Engine
