/*
 * Draws a scene with OpenGL: instanced meshes, the sun's shadow map, a sky and camera-facing
 * particles. Render walks the object tree once to fill per-frame lists, sorts the meshes, and
 * draws them in runs that share mesh and state, with one upload of instance data per pass. The
 * passes depend on their order: the shadow map before the surfaces that read it, the sky after the
 * opaque ones, blended things last. RenderOverCanvas reuses the particles and matrices the last
 * Render stored. The GL context used at construction must be current throughout.
 */
#include "host/gl/SceneRenderer.hpp"

#include "host/gl/GlProgram.hpp"
#include "host/gl/PrimitiveMesh.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/math/Mathf.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"

#include "host/gl/GlApi.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>

namespace Engine {
namespace {

// The sun's shadows fall within a square of the light's view this many pixels on a side: 2 MB of depth, sized
// for a phone, and a texel of about 4 cm over the track a phone's screen shows near the runner.
constexpr int ShadowMapSize = 1024;
// The shadowed ball: centred this far along the view, this large around. It holds the track from just
// behind the camera to a few gates ahead; beyond, shadows would be too small to read.
constexpr float ShadowCentreDistance = 20.0f;
constexpr float ShadowRadius = 22.0f;
// How much further towards the sun casters may stand than the ball reaches (tall pieces, the camera's own
// height).
constexpr float ShadowCasterReach = 20.0f;
// The texture unit the shadow map stays bound to; unit 0 is for whatever else draws.
constexpr unsigned int ShadowTextureUnit = 1;
// Receivers look their shadow up this many texels off the surface along its normal, so that a surface
// does not shadow itself where the map's texels slope across it.
constexpr float ShadowNormalOffsetTexels = 1.5f;
// Draw order of the first built-in mesh: after every mesh from a file.
constexpr int FirstBuiltInOrder = 1 << 24;
// Squared-exponential haze: about a third at 60 units, two thirds at 100.
constexpr float HazeDensity = 0.011f;
// How far a round mesh's outline may fall inside the true one: below what a pixel's centre can tell.
constexpr float OutlineTolerancePixels = 0.25f;

// Decides which shapes have more than one detail. The constructor fills only detail 0 for the
// others, so DetailFor must ask the same question before it picks a level.
bool IsRound(PrimitiveType mesh)
{
    return mesh == PrimitiveType::Sphere || mesh == PrimitiveType::Capsule || mesh == PrimitiveType::Cylinder;
}

// Needs no vertex buffer: the ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a
// triangle whose middle covers the whole screen. With z and w both 1 its depth is exactly the far
// plane's, which DrawSky's depth test counts on.
constexpr const char* SkyVertexSource = R"(
uniform mat4 uInverseViewProjection;
out vec3 vFar;
void main() {
    // One triangle that covers the screen.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    // The point of the far plane behind each pixel is linear across the screen: found at the corners
    // and interpolated, not multiplied out per pixel. Its w is positive in a perspective view, so the
    // direction needs no division by it.
    vFar = (uInverseViewProjection * vec4(ndc, 1.0, 1.0)).xyz;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// At height 0 the blend is 0 on both sides, so the upper and lower halves meet in uHorizon without
// a seam; straight up gives uZenith and straight down uGround. The glow round the sun is added on
// top and expects uLightDirection to have unit length.
constexpr const char* SkyFragmentSource = R"(
in vec3 vFar;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    vec3 direction = normalize(vFar);
    float height = direction.y;
    // One power per pixel: software GL turns pow() into a logarithm and an exponential.
    bool above = height >= 0.0;
    float blend = pow(abs(height), above ? 0.55 : 0.45);
    vec3 sky = mix(uHorizon, above ? uZenith : uGround, blend);
    // Whole powers by squaring.
    float sun = max(dot(direction, uLightDirection), 0.0);
    float sun4 = sun * sun * sun * sun;
    float sun12 = sun4 * sun4 * sun4;
    float sun256 = sun4 * sun4;
    sun256 *= sun256;
    sun256 *= sun256;
    sun256 *= sun256;
    sky += vec3(1.0, 0.95, 0.85) * (sun256 * 0.6 + sun12 * 0.12);
    fragColor = vec4(sky, 1.0);
}
)";

// Each instance brings its model and normal matrices and its material's colours, so one draw covers every
// object of a mesh, whatever their materials.
constexpr const char* MeshVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec3 aEmission;
layout(location = 11) in vec4 aVertexColor;
layout(location = 12) in vec3 aRim;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out vec3 vEmission;
flat out vec3 vRim;
#ifdef RECEIVES_SHADOWS
// From the world to the shadow map's texture coordinates and depth (an orthographic view: no division).
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShadow;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor * aVertexColor;
    vEmission = aEmission;
    vRim = aRim;
#ifdef RECEIVES_SHADOWS
    vShadow = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0)).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The shadow pass: depth alone, from the sun.
constexpr const char* DepthVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Empty because the rasteriser writes the depth by itself and the shadow framebuffer has no colour
// attachment.
constexpr const char* DepthFragmentSource = R"(
void main() {
}
)";

// Shadow takes away only the sun's diffuse light and its highlight; ambient light, emission and
// rim remain, so shaded surfaces do not go black. The fade at the map's edge starts at 0.42 from
// its centre: at 0.46 the smoothstep is 0.5, so sunlight is at least half there. A haze density of
// 0 makes the exponential 1 and the haze 0, which is how orthographic views switch it off.
constexpr const char* MeshFragmentSource = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in vec3 vEmission;
flat in vec3 vRim;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uHaze;
uniform float uHazeDensity;
#ifdef RECEIVES_SHADOWS
// Compared as it is sampled: one filtered tap blends the four nearest texels' answers.
uniform highp sampler2DShadow uShadowMap;
in vec3 vShadow;
#endif
out vec4 fragColor;
void main() {
    float sunlight = 1.0;
#ifdef RECEIVES_SHADOWS
    // Past the far side of the map nothing is behind; near the map's edges the shadows fade out rather
    // than end on a line.
    float unshadowed = texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
    vec2 fromCentre = abs(vShadow.xy - 0.5);
    sunlight = max(unshadowed, smoothstep(0.42, 0.5, max(fromCentre.x, fromCentre.y)));
#endif
    vec3 normal = normalize(vNormal);
    vec3 toCamera = uCameraPosition - vWorld;
    // The haze needs the squared distance only, the view direction one reciprocal root: no root, no
    // division per pixel.
    float squaredDistance = dot(toCamera, toCamera);
    vec3 view = toCamera * inversesqrt(max(squaredDistance, 1e-8));
    float diffuse = max(dot(normal, uLightDirection), 0.0) * sunlight;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);
    vec3 halfway = normalize(uLightDirection + view);
    // Whole powers by squaring: software GL turns pow() into a logarithm and an exponential per pixel.
    float shine = max(dot(normal, halfway), 0.0);
    float shine3 = shine * shine * shine;
    float shine48 = shine3 * shine3;
    shine48 *= shine48;
    shine48 *= shine48;
    shine48 *= shine48;
    // Brightest where the surface turns away from the eye: an outline of light round the silhouette.
    float edge = 1.0 - max(dot(normal, view), 0.0);
    vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse) + uLightColor * (shine48 * 0.18 * sunlight) + vEmission +
               vRim * (edge * edge * edge);
    float haze = 1.0 - exp(-squaredDistance * uHazeDensity * uHazeDensity);
    fragColor = vec4(mix(lit, uHaze, haze), vColor.a);
}
)";

// The mesh shader's variant that receives shadows: its own program, so that the others pay nothing for them.
constexpr const char* ShadowedDefine = "#define RECEIVES_SHADOWS\n";

// The corners run from -0.5 to 0.5, so a sprite is aCentreSize.w units across. Doubled, they give
// offsets from -1 to 1, and the circle of radius 1 that the fragment shader keeps just touches the
// quad's sides.
constexpr const char* ParticleVertexSource = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vOffset;
out vec4 vColor;
void main() {
    // Spread the corners in view space, so the sprite always faces the camera.
    vec4 centre = uView * vec4(aCentreSize.xyz, 1.0);
    centre.xy += aCorner * aCentreSize.w;
    vOffset = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uProjection * centre;
}
)";

// The value called radius is the squared distance from the centre, which avoids a root. The quad's
// corners have 2 and are discarded. Alpha stays full up to 0.55, about 0.74 of the way out, and
// fades to nothing at the rim.
constexpr const char* ParticleFragmentSource = R"(
in vec2 vOffset;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float radius = dot(vOffset, vOffset);
    if (radius > 1.0) {
        discard;
    }
    float edge = 1.0 - smoothstep(0.55, 1.0, radius);
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// glUniform writes to the program in use, so the caller has to call Use on this same program
// first; SetVector3 needs that too. The colour's alpha is not passed on.
void SetColor3(const GlProgram& program, const char* name, Color color)
{
    glUniform3f(program.Uniform(name), color.r, color.g, color.b);
}

void SetVector3(const GlProgram& program, const char* name, Vector3 v)
{
    glUniform3f(program.Uniform(name), v.x, v.y, v.z);
}

// The upper 3 x 3 of the inverse transpose: turns normals the way the model turns surfaces.
void NormalMatrix(const Matrix4x4& model, float* m)
{
    const Matrix4x4 inverse = model.Inverse();
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            // Reading the inverse with row and column swapped is the transpose, stored column by
            // column as GL expects. A model scaled by (2, 1, 1) gives the diagonal 0.5, 1, 1. The
            // turned normals are not of unit length, so the shaders normalise them.
            m[col * 3 + row] = inverse(col, row);
        }
    }
}

/// The scale of the model's largest axis: what a bounding sphere's radius grows by.
float LargestAxis(const Matrix4x4& m)
{
    // Compares the squared lengths of the three axis columns and takes a single root at the end. A
    // scale of (1, 3, 2) gives 3, whatever the rotation.
    float largest = 0;
    for (int col = 0; col < 3; ++col) {
        largest = std::max(largest, m(0, col) * m(0, col) + m(1, col) * m(1, col) + m(2, col) * m(2, col));
    }
    return std::sqrt(largest);
}

// Only the sign is used: a scale of (-1, 1, 1) gives -1, which means the model mirrors and its
// triangles wind the other way. A model flattened to 0 counts as not mirrored.
float Determinant3(const Matrix4x4& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

} // namespace

// The programs are built before the body runs, as CreateShadowMap sets a uniform on the shadowed
// one. The body then uploads the built-in meshes and sets up the buffers that later frames refill.
SceneRenderer::SceneRenderer()
    : skyProgram_(std::make_unique<GlProgram>("sky", SkyVertexSource, SkyFragmentSource)),
      meshProgram_(std::make_unique<GlProgram>("mesh", MeshVertexSource, MeshFragmentSource)),
      shadowedMeshProgram_(std::make_unique<GlProgram>(
          "shadowed mesh", (std::string(ShadowedDefine) + MeshVertexSource).c_str(),
          (std::string(ShadowedDefine) + MeshFragmentSource).c_str())),
      depthProgram_(std::make_unique<GlProgram>("shadow depth", DepthVertexSource, DepthFragmentSource)),
      particleProgram_(
          std::make_unique<GlProgram>("particles", ParticleVertexSource, ParticleFragmentSource)),
      colorId_(Shader::PropertyToID("_Color")), baseColorId_(Shader::PropertyToID("_BaseColor")),
      emissionId_(Shader::PropertyToID("_EmissionColor")), rimId_(Shader::PropertyToID("_RimColor"))
{
    for (std::size_t type = 0; type < meshes_.size(); ++type) {
        // Shapes without curves get detail 0 only. Their other slots are not drawn, because
        // DetailFor returns 0 for them.
        for (std::size_t detail = 0;
             detail < (IsRound(static_cast<PrimitiveType>(type)) ? DetailSegments.size() : 1); ++detail) {
            const PrimitiveMesh data =
                PrimitiveMesh::Build(static_cast<PrimitiveType>(type), DetailSegments[detail]);
            GpuMesh& mesh = meshes_[type][detail];
            glGenVertexArrays(1, &mesh.vertexArray);
            glGenBuffers(1, &mesh.vertexBuffer);
            glGenBuffers(1, &mesh.indexBuffer);
            glBindVertexArray(mesh.vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            // The index buffer's binding is part of the vertex array, so it has to be bound while
            // that array is. The vertex buffer is instead recorded by each glVertexAttribPointer
            // call.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
            // These advance once per instance and get no pointers yet: PointInstances sets them
            // before each draw. The vertex colour is left disabled here, so these meshes read the
            // constant that DrawMeshes sets.
            for (unsigned int location = FirstInstanceAttribute; location <= LastInstanceAttribute;
                 ++location) {
                glEnableVertexAttribArray(location);
                glVertexAttribDivisor(location, 1);
            }
            glEnableVertexAttribArray(RimAttribute);
            glVertexAttribDivisor(RimAttribute, 1);
            mesh.indexCount = static_cast<int>(data.indices.size());
            // Differs for each shape and detail, so sorting by it brings the items of one mesh
            // together.
            mesh.order = FirstBuiltInOrder + static_cast<int>(type * DetailSegments.size() + detail);
            for (const MeshVertex& vertex : data.vertices) {
                // Measured from the mesh's origin, since AddMesh centres the bounding sphere on
                // the object's position. The unit cube gets about 0.866, the distance to its
                // corners.
                mesh.radius = std::max(mesh.radius, vertex.position.Magnitude());
            }
        }
    }
    glGenBuffers(1, &meshInstanceBuffer_);
    CreateShadowMap();

    // The sky has no attributes, yet a core profile draws nothing unless some vertex array is
    // bound.
    glGenVertexArrays(1, &emptyVertexArray_);

    // In strip order: bottom left, bottom right, top left, top right, so four vertices make both
    // triangles.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVertexArray_);
    glGenBuffers(1, &particleCornerBuffer_);
    glGenBuffers(1, &particleInstanceBuffer_);
    glBindVertexArray(particleVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Bound between the pointer calls on purpose: each call records the buffer bound at that
    // moment, so attribute 0 goes on reading the corners while 1 and 2 read the instances.
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, r)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    opaque_.reserve(1024);
    casters_.reserve(1024);
    translucent_.reserve(256);
    instances_.reserve(1024);
    particles_.reserve(4096);
    overCanvasParticles_.reserve(1024);
}

// On failure both shadow names end up 0, and Render takes a zero framebuffer as the sign to draw
// without shadows. On success the texture stays bound to its own unit, and the default framebuffer
// and unit 0 are selected again.
void SceneRenderer::CreateShadowMap()
{
    glGenTextures(1, &shadowTexture_);
    glActiveTexture(GL_TEXTURE0 + ShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering of a compared texture blends the comparisons of the four nearest texels: a
    // penumbra a texel wide for one lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup through sampler2DShadow return whether the given depth is at most the stored
    // one: 1 for lit, 0 for shadowed. Without the compare mode such a sampler's result is
    // undefined.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // With no colour attachment the draw and read buffers have to be switched off, or a GL 3.3
    // context may report the framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    if (!complete) {
        // Drawn without shadows, as a context that cannot hold the map would draw them.
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        shadowFramebuffer_ = 0;
        shadowTexture_ = 0;
        return;
    }
    // A sampler's unit is stored in the program, so setting it once is enough, but the program
    // must be in use at that moment.
    shadowedMeshProgram_->Use();
    glUniform1i(shadowedMeshProgram_->Uniform("uShadowMap"), static_cast<GLint>(ShadowTextureUnit));
}

// GL ignores the name 0 in its delete calls, so shadow objects that were given up in
// CreateShadowMap need no test here. The programs are freed after this body, by their own members.
SceneRenderer::~SceneRenderer()
{
    const auto free = [](GpuMesh& mesh) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    };
    for (auto& details : meshes_) {
        for (GpuMesh& mesh : details) {
            free(mesh);
        }
    }
    for (auto& [id, mesh] : fileMeshes_) {
        free(mesh);
    }
    glDeleteBuffers(1, &meshInstanceBuffer_);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteVertexArrays(1, &particleVertexArray_);
    glDeleteBuffers(1, &particleCornerBuffer_);
    glDeleteBuffers(1, &particleInstanceBuffer_);
}

// The draw items hold pointers to model matrices and meshes, so the scene must stay unchanged from
// the collecting until the last pass is drawn. The viewport limits the drawing, but the depth
// clear covers the whole framebuffer.
void SceneRenderer::Render(Runtime& runtime, const Viewport& viewport)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // The scissor box and the depth mask limit glClear as well. If either were left over from
    // earlier drawing, old depths would survive and hide parts of the new frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The sky is drawn where nothing else is, so nothing in the colour buffer survives from before.

    sky_ = Sky::CurrentColors();
    const float aspect =
        viewport.height > 0 ? static_cast<float>(viewport.width) / static_cast<float>(viewport.height) : 1;
    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        // Nothing to look through: the sky from a camera at rest.
        DrawSky(Matrix4x4::Perspective(60, aspect, 0.3f, 1000), Matrix4x4::Identity(), false);
        return;
    }
    const Matrix4x4 projection = camera->ProjectionMatrix();
    const Matrix4x4 view = camera->WorldToCameraMatrix();
    const Vector3 cameraPosition = camera->transform().Position();
    const Vector3 cameraForward = camera->transform().Forward();

    // The view's six planes (normals inward, normalised): a mesh wholly outside one is not drawn.
    const Matrix4x4 viewProjection = projection * view;
    // A point is in view when -w <= x <= w, and likewise for y and z, so each plane is the
    // matrix's last row plus or minus row i / 2: i = 0 is w + x >= 0, i = 1 is w - x >= 0.
    // Dividing by the normal's length turns the plane's value into a distance that AddMesh can
    // compare with a radius.
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        Vector4 plane{viewProjection(3, 0) + sign * viewProjection(row, 0),
                      viewProjection(3, 1) + sign * viewProjection(row, 1),
                      viewProjection(3, 2) + sign * viewProjection(row, 2),
                      viewProjection(3, 3) + sign * viewProjection(row, 3)};
        const float length = Vector3(plane.x, plane.y, plane.z).Magnitude();
        // A plane without a direction becomes (0, 0, 0, 1), which puts every point at distance 1
        // inside, so it culls nothing.
        frustum_[static_cast<std::size_t>(i)] =
            length > 0 ? Vector4{plane.x / length, plane.y / length, plane.z / length, plane.w / length}
                       : Vector4{0, 0, 0, 1};
    }
    // The row that yields a point's clip w, by which DetailFor divides to get its size on screen.
    clipW_ = {viewProjection(3, 0), viewProjection(3, 1), viewProjection(3, 2), viewProjection(3, 3)};
    // The pixels one unit covers where w is 1. With projection(1, 1) = 1 and a view 1000 pixels
    // high that is 500, and 50 where w is 10.
    pixelsPerUnit_ = std::abs(projection(1, 1)) * 0.5f * static_cast<float>(viewport.height);
    opaque_.clear();
    translucent_.clear();
    particles_.clear();
    overCanvasParticles_.clear();
    // Kept so that RenderOverCanvas can draw its particles through the same camera.
    lastProjection_ = projection;
    lastView_ = view;
    for (const Transform* root : runtime.ActiveScene().Roots()) {
        Collect(root->gameObject(), cameraPosition, cameraForward);
    }
    // A plan has no sun's shadows: its light is the same everywhere.
    const bool shadows = shadowFramebuffer_ != 0 && !camera->orthographic;
    if (shadows) {
        ChooseShadowView(cameraPosition, cameraForward, sky_.sunDirection);
    }
    // Items outside the map's box go to the cheaper program without shadows. This has to happen
    // before the sort, as the flag is one of its keys.
    for (DrawItem& item : opaque_) {
        item.receivesShadow = shadows && item.receivesShadow && shadowView_.Holds(item.centre, item.radius);
    }
    // Opaque surfaces go by mesh and detail (one draw each) and near to far within them, so that hidden
    // pixels fail the depth test before they are shaded; translucent ones blend correctly only far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        // The first three keys are the ones DrawMeshes compares to find its runs. Depth has to
        // come last: placed earlier it would interleave the meshes and split the runs into many
        // small draws.
        return std::tie(a.mesh->order, a.receivesShadow, a.mirrored, a.depth) <
               std::tie(b.mesh->order, b.receivesShadow, b.mirrored, b.depth);
    });
    if (shadows) {
        // Filled from the sorted opaque list, so casters of one mesh are already neighbours for
        // DrawShadowMap. Translucent items are not in that list and cast no shadow.
        casters_.clear();
        for (const DrawItem& item : opaque_) {
            if (item.castsShadow && shadowView_.Holds(item.centre, item.radius)) {
                casters_.push_back(item);
            }
        }
        DrawShadowMap(viewport);
    }
    std::sort(translucent_.begin(), translucent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // An orthographic view is a plan: its backdrop is the sky a perspective camera would see that way,
    // and nothing hazes with distance, since every surface is equally far along the view.
    const float haze = camera->orthographic ? 0.0f : HazeDensity;
    DrawMeshes(opaque_, viewProjection, cameraPosition, haze, shadows);
    // After the opaque surfaces, the sky shades only the pixels they left.
    DrawSky(camera->orthographic ? Matrix4x4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane,
                                                          camera->farClipPlane)
                                 : projection,
            view, true);
    // DrawSky left culling off and depth writes on. With writes off, translucent surfaces and
    // particles do not hide one another, while the depth test still hides them behind opaque ones.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Passing false sends translucent surfaces through the program without shadows, whatever their
    // receive flag says.
    DrawMeshes(translucent_, viewProjection, cameraPosition, haze, false);
    DrawParticles(particles_, projection, view);
    // Puts back the states later drawing may count on, among them GL's own default of
    // counter-clockwise front faces, which the mesh passes change.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

// Meant to run after Render, whose particles and matrices it uses. It does not clear depth: the
// particles are tested against whatever the depth buffer holds, and write none themselves.
void SceneRenderer::RenderOverCanvas(const Viewport& viewport)
{
    if (overCanvasParticles_.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawParticles(overCanvasParticles_, lastProjection_, lastView_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// Goes depth first, and an inactive object ends its whole branch, so active children under it are
// left out too. The camera's position and direction are only handed down for the depth that
// AddMesh computes.
void SceneRenderer::Collect(const GameObject& object, Vector3 cameraPosition, Vector3 cameraForward)
{
    if (!object.ActiveSelf()) {
        return;
    }
    for (const auto& component : object.Components()) {
        if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
            if (renderer->Enabled()) {
                AddMesh(*renderer, cameraPosition, cameraForward);
            }
        } else if (const auto* system = dynamic_cast<const ParticleSystem*>(component.get())) {
            AddParticles(*system);
        }
    }
    const Transform& transform = object.transform();
    for (int i = 0, count = transform.ChildCount(); i < count; ++i) {
        Collect(transform.GetChild(i).gameObject(), cameraPosition, cameraForward);
    }
}

void SceneRenderer::AddMesh(const MeshRenderer& renderer, Vector3 cameraPosition, Vector3 cameraForward)
{
    // Stays in force both without a material and with one that has neither colour property. Where
    // a material has both, _Color wins over _BaseColor.
    Color color = NoMaterial;
    Color emission = Color::Black();
    Color rim = Color::Black();
    if (const Material* material = renderer.sharedMaterial()) {
        if (material->HasProperty(colorId_)) {
            color = material->GetColor(colorId_);
        } else if (material->HasProperty(baseColorId_)) {
            color = material->GetColor(baseColorId_);
        }
        if (material->HasProperty(emissionId_)) {
            emission = material->GetColor(emissionId_);
        }
        if (material->HasProperty(rimId_)) {
            rim = material->GetColor(rimId_);
        }
    }
    // Alpha 0 drops the item altogether, including any emission or rim light it would have added.
    if (color.a <= 0) {
        return;
    }
    // The draw item stores this matrix's address and UploadInstances reads it later, so it has to
    // stay in place and unchanged until then.
    const Matrix4x4& model = renderer.transform().LocalToWorldMatrix();
    const Vector3 centre = model.GetPosition();
    const float scale = LargestAxis(model);
    const Mesh* file = renderer.sharedMesh.Get();
    // The largest axis scales the whole sphere, so a stretched mesh is bounded generously: a cube
    // scaled by (2, 1, 1) gets 1.73. Built-in shapes use detail 0's radius, as the detail is
    // chosen only after culling.
    const float radius =
        (file != nullptr ? file->Radius() : meshes_[static_cast<std::size_t>(renderer.mesh)][0].radius) *
        scale;
    for (const Vector4& plane : frustum_) {
        // The left side is the centre's signed distance from the plane. With radius 2, a centre at
        // -1.5 still reaches into the view and stays, while one at -2.5 is wholly outside.
        if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) {
            return;
        }
    }
    // Chosen after the culling, so a mesh from a file is uploaded only once an object using it
    // comes into view.
    const GpuMesh* mesh =
        file != nullptr
            ? &FileMesh(*file)
            : &meshes_[static_cast<std::size_t>(renderer.mesh)][DetailFor(renderer.mesh, centre, scale)];
    // Measured along the view direction, not as the straight distance to the eye, so objects side
    // by side on one plane across the view have equal depths.
    const float depth = Vector3::Dot(centre - cameraPosition, cameraForward);
    (color.a < 1 ? translucent_ : opaque_)
        .push_back({&model, mesh, color, emission, rim, depth, centre, radius, Determinant3(model) < 0,
                    renderer.castShadows, renderer.receiveShadows});
}

// Uploads a mesh at its first use and returns the stored entry from then on, so later changes to
// the source's vertices are not picked up. Draw items keep a pointer to the entry, so the
// container must not move its elements as it grows.
const SceneRenderer::GpuMesh& SceneRenderer::FileMesh(const Mesh& source)
{
    const auto [found, fresh] = fileMeshes_.try_emplace(source.GetInstanceID());
    GpuMesh& mesh = found->second;
    if (!fresh) {
        return mesh;
    }
    const std::vector<MeshVertexData>& vertices = source.vertices();
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertexData)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(source.indices().size() * sizeof(std::uint32_t)),
                 source.indices().data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertexData));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertexData, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertexData, normal)));
    // A mesh from a file reads its colours from its own vertices. Enabling the array here makes GL
    // ignore the constant white that DrawMeshes sets.
    glEnableVertexAttribArray(VertexColorAttribute);
    glVertexAttribPointer(VertexColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertexData, color)));
    for (unsigned int location = FirstInstanceAttribute; location <= LastInstanceAttribute; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glEnableVertexAttribArray(RimAttribute);
    glVertexAttribDivisor(RimAttribute, 1);
    glBindVertexArray(0);
    mesh.indexCount = static_cast<int>(source.indices().size());
    mesh.radius = source.Radius();
    // The entry is already in the map, so the first mesh gets 1, the second 2. The numbers stay
    // distinct as long as no entry is erased.
    mesh.order = static_cast<int>(fileMeshes_.size());
    return mesh;
}

// Returns the coarsest detail whose outline still looks round at the size the mesh has on screen.
// The search relies on DetailSegments running from the finest to the coarsest.
std::uint8_t SceneRenderer::DetailFor(PrimitiveType mesh, Vector3 centre, float scale) const
{
    if (!IsRound(mesh)) {
        return 0;
    }
    // An inscribed outline of n segments falls short of a circle of radius r by r (1 - cos(pi / n)) at
    // most: the largest radius, in pixels, that each detail draws within the tolerance.
    static const auto largest = [] {
        std::array<float, DetailSegments.size()> radii{};
        for (std::size_t i = 0; i < radii.size(); ++i) {
            // For instance, 8 segments serve radii up to about 3.3 pixels and 32 segments up to
            // about 52. Beyond the limits of the coarser details, detail 0 is used however large
            // the mesh gets.
            radii[i] =
                OutlineTolerancePixels / (1 - std::cos(Mathf::Pi / static_cast<float>(DetailSegments[i])));
        }
        return radii;
    }();
    // Every round mesh is 1 across at its widest: half the largest scale is the radius of its curves.
    const float w = clipW_.x * centre.x + clipW_.y * centre.y + clipW_.z * centre.z + clipW_.w;
    // The lower bound on w covers centres at or behind the eye. It prevents a division by zero or
    // a negative size, and the huge result selects the finest detail.
    const float pixels = 0.5f * scale * pixelsPerUnit_ / std::max(w, 1e-6f);
    std::uint8_t detail = 0;
    // Moves on only while the next coarser detail still fits the tolerance, and stops at the last
    // one.
    while (detail + 1u < DetailSegments.size() && pixels <= largest[detail + 1u]) {
        ++detail;
    }
    return detail;
}

// A particle fades evenly over its life: at age 0.5 of a lifetime of 2 it has 75% of its colour's
// alpha. A lifetime of zero or less counts as used up, so such a particle is skipped. Those kept
// are drawn in the order they are collected.
void SceneRenderer::AddParticles(const ParticleSystem& system)
{
    for (const Particle& particle : system.Particles()) {
        const float life =
            particle.lifetime > 0 ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
        const float alpha = particle.color.a * (1.0f - life);
        if (alpha <= 0 || particle.size <= 0) {
            continue;
        }
        (system.drawOverCanvas ? overCanvasParticles_ : particles_)
            .push_back({particle.position.x, particle.position.y, particle.position.z, particle.size,
                        particle.color.r, particle.color.g, particle.color.b, alpha});
    }
}

// With behind set, the sky fills only the pixels the opaque surfaces left and tests against their
// depths. Without it, the sky covers the whole view and needs no depth. Either way the depth
// function and mask are put back at the end, but blending and culling stay off.
void SceneRenderer::DrawSky(const Matrix4x4& projection, const Matrix4x4& view, bool behind)
{
    Matrix4x4 rotation = view;
    // Without the camera's translation, unprojected points are directions from the eye, so the sky
    // does not shift as the camera moves.
    rotation(0, 3) = rotation(1, 3) = rotation(2, 3) = 0;
    const Matrix4x4 inverse = (projection * rotation).Inverse();
    // Its depth is the far plane: behind what is drawn, it passes only where the depth is still clear.
    if (behind) {
        glEnable(GL_DEPTH_TEST);
        // The sky's depth equals the cleared value of 1, so GL_LESS would reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_->Use();
    glUniformMatrix4fv(skyProgram_->Uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.elements);
    SetColor3(*skyProgram_, "uZenith", sky_.zenith);
    SetColor3(*skyProgram_, "uHorizon", sky_.horizon);
    SetColor3(*skyProgram_, "uGround", sky_.ground);
    SetVector3(*skyProgram_, "uLightDirection", sky_.sunDirection);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Tests a bounding sphere against the map's box, measured along the sun's axes and widened by the
// sphere's radius. With ShadowRadius 22 and a radius of 1, a centre 22.5 to the side is held and
// one at 23.5 is not. Near the box's corners it may also accept a sphere that just misses.
bool SceneRenderer::ShadowView::Holds(Vector3 centre, float radius) const
{
    const float depth = Vector3::Dot(centre, forward);
    return std::abs(Vector3::Dot(centre, right) - centreRight) < ShadowRadius + radius &&
           std::abs(Vector3::Dot(centre, up) - centreUp) < ShadowRadius + radius &&
           depth > nearest - radius && depth < farthest + radius;
}

// Places the map's box ahead of the camera and derives two matrices from it: one for drawing the
// casters, one for looking the shadow up. towardsSun has to be of unit length, because the axes
// and depths are taken from it unscaled.
void SceneRenderer::ChooseShadowView(Vector3 cameraPosition, Vector3 cameraForward, Vector3 towardsSun)
{
    ShadowView& shadow = shadowView_;
    // Axes that depend on the sun alone, so that the map does not turn with the camera.
    shadow.forward = -towardsSun;
    // With the sun almost overhead, a cross product with the up axis would shrink towards zero and
    // give no usable direction, so the forward axis takes its place.
    const Vector3 across = std::abs(shadow.forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    shadow.right = Vector3::Cross(across, shadow.forward).Normalized();
    shadow.up = Vector3::Cross(shadow.forward, shadow.right);
    const Vector3 centre = cameraPosition + cameraForward * ShadowCentreDistance;
    const float texel = 2 * ShadowRadius / static_cast<float>(ShadowMapSize);
    // Moves the map only in whole texels, so that resting edges keep falling on the same texels
    // and do not flicker as the camera glides. With texels of 0.043, a centre at 1.0 goes to 23
    // texels, about 0.988.
    shadow.centreRight = std::round(Vector3::Dot(centre, shadow.right) / texel) * texel;
    shadow.centreUp = std::round(Vector3::Dot(centre, shadow.up) / texel) * texel;
    const float depth = Vector3::Dot(centre, shadow.forward);
    // The box reaches 42 units from the centre towards the sun but only 22 away from it, 64 in
    // depth altogether.
    shadow.nearest = depth - ShadowRadius - ShadowCasterReach;
    shadow.farthest = depth + ShadowRadius;

    // Rows of an orthographic view along the sun's rays, the square and the depths to -1..1.
    Matrix4x4& m = shadow.viewProjection;
    // Leaves the last row at 0, 0, 0, 1, so w stays 1. The mesh shader depends on that when it
    // uses the shadow position without dividing.
    m = Matrix4x4::Identity();
    // Over a depth of 64 the scale is 1/32. Together with the offset below, nearest lands on -1
    // and farthest on 64 / 32 - 1 = 1.
    const float depthScale = 2 / (shadow.farthest - shadow.nearest);
    const Vector3 rows[] = {shadow.right / ShadowRadius, shadow.up / ShadowRadius,
                            shadow.forward * depthScale};
    const float offsets[] = {-shadow.centreRight / ShadowRadius, -shadow.centreUp / ShadowRadius,
                             -shadow.nearest * depthScale - 1};
    for (int row = 0; row < 3; ++row) {
        m(row, 0) = rows[row].x;
        m(row, 1) = rows[row].y;
        m(row, 2) = rows[row].z;
        m(row, 3) = offsets[row];
    }
    // Then -1..1 to the texture's 0..1, depth too.
    shadow.textureMatrix = m;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Halves each row and adds 0.5 to its constant term: -1 becomes 0 and 1 becomes 1.
            shadow.textureMatrix(row, col) = 0.5f * m(row, col) + (col == 3 ? 0.5f : 0.0f);
        }
    }
}

// Draws the casters' depths as seen from the sun, then hands the default framebuffer and the
// game's viewport back to the passes that follow. The caller must have chosen the shadow view and
// filled casters_ in sorted order.
void SceneRenderer::DrawShadowMap(const Viewport& viewport)
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glDepthMask(GL_TRUE);
    // Cleared even when there are no casters, or the shadows of an earlier frame would stay on the
    // ground.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!casters_.empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Pushed back a little, more where a surface slopes across the sun's rays, so that it does not
        // shadow itself between its texels.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        depthProgram_->Use();
        glUniformMatrix4fv(depthProgram_->Uniform("uViewProjection"), 1, GL_FALSE,
                           shadowView_.viewProjection.elements);
        UploadInstances(casters_);
        // Neither GL_CW nor GL_CCW, so the first run is sure to set the winding.
        GLenum frontFace = 0;
        for (std::size_t first = 0; first < casters_.size();) {
            std::size_t end = first + 1;
            // Shadow reception does not matter here, so runs are split by mesh and mirroring
            // alone.
            while (end < casters_.size() && casters_[end].mesh == casters_[first].mesh &&
                   casters_[end].mirrored == casters_[first].mirrored) {
                ++end;
            }
            const GpuMesh& mesh = *casters_[first].mesh;
            // Has to come before PointInstances, since attribute pointers are stored in the vertex
            // array that is bound.
            glBindVertexArray(mesh.vertexArray);
            PointInstances(first);
            const GLenum wanted = casters_[first].mirrored ? GL_CCW : GL_CW;
            if (wanted != frontFace) {
                glFrontFace(wanted);
                frontFace = wanted;
            }
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - first));
            first = end;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// Writes the instances in the order of the items, so an item's index is also its place in the
// buffer, which PointInstances relies on. The buffer stays bound afterwards; binding another array
// buffer before the draws would make the attribute pointers read from that one.
void SceneRenderer::UploadInstances(const std::vector<DrawItem>& items)
{
    instances_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        MeshInstance& instance = instances_[i];
        std::copy(std::begin(item.model->elements), std::end(item.model->elements), instance.model);
        NormalMatrix(*item.model, instance.normalMatrix);
        instance.color[0] = item.color.r;
        instance.color[1] = item.color.g;
        instance.color[2] = item.color.b;
        instance.color[3] = item.color.a;
        instance.emission[0] = item.emission.r;
        instance.emission[1] = item.emission.g;
        instance.emission[2] = item.emission.b;
        instance.rim[0] = item.rim.r;
        instance.rim[1] = item.rim.g;
        instance.rim[2] = item.rim.b;
    }
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceBuffer_);
    // A fresh store each pass lets the driver keep drawing from the last one without a stall.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                 instances_.data(), GL_STREAM_DRAW);
}

// Draws the items in the order given and only joins neighbours, so the translucent list keeps its
// far-to-near order. For a good batch size the opaque list has to arrive sorted by mesh.
void SceneRenderer::DrawMeshes(const std::vector<DrawItem>& items, const Matrix4x4& viewProjection,
                               Vector3 cameraPosition, float hazeDensity, bool shadows)
{
    if (items.empty()) {
        return;
    }
    // One and a half texels in world units: 1.5 * 44 / 1024, about 0.064.
    const float normalOffset =
        ShadowNormalOffsetTexels * 2 * ShadowRadius / static_cast<float>(ShadowMapSize);
    // Each program keeps its own uniforms, so both are filled before the loop below starts
    // switching between them. Without shadows the second one is not touched.
    for (const GlProgram* program : {meshProgram_.get(), shadows ? shadowedMeshProgram_.get() : nullptr}) {
        if (program == nullptr) {
            continue;
        }
        program->Use();
        glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.elements);
        SetVector3(*program, "uCameraPosition", cameraPosition);
        SetVector3(*program, "uLightDirection", sky_.sunDirection);
        SetColor3(*program, "uLightColor", sky_.sun);
        SetColor3(*program, "uAmbientSky", sky_.ambientSky);
        SetColor3(*program, "uAmbientGround", sky_.ambientGround);
        SetColor3(*program, "uHaze", sky_.horizon);
        glUniform1f(program->Uniform("uHazeDensity"), hazeDensity);
        if (program == shadowedMeshProgram_.get()) {
            glUniformMatrix4fv(program->Uniform("uShadowMatrix"), 1, GL_FALSE,
                               shadowView_.textureMatrix.elements);
            glUniform1f(program->Uniform("uShadowNormalOffset"), normalOffset);
        }
    }
    if (shadows) {
        // Binds the map again in case other drawing used this unit, then goes back to unit 0,
        // where other code expects to bind.
        glActiveTexture(GL_TEXTURE0 + ShadowTextureUnit);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glActiveTexture(GL_TEXTURE0);
    }
    // What the built-in meshes, which have no colours of their own, read.
    glVertexAttrib4f(VertexColorAttribute, 1, 1, 1, 1);
    UploadInstances(items);

    // One draw for each run of items with the same mesh, winding and shading.
    GLenum frontFace = 0;
    const GlProgram* current = nullptr;
    for (std::size_t first = 0; first < items.size();) {
        std::size_t end = first + 1;
        while (end < items.size() && items[end].mesh == items[first].mesh &&
               items[end].mirrored == items[first].mirrored &&
               items[end].receivesShadow == items[first].receivesShadow) {
            ++end;
        }
        // The item's flag alone is not enough: without shadows in this pass the map and its matrix
        // were not set up.
        const GlProgram* wantedProgram =
            shadows && items[first].receivesShadow ? shadowedMeshProgram_.get() : meshProgram_.get();
        if (wantedProgram != current) {
            wantedProgram->Use();
            current = wantedProgram;
        }
        const GpuMesh& mesh = *items[first].mesh;
        glBindVertexArray(mesh.vertexArray);
        // Repeated for each run, because every run starts at another place in the shared buffer.
        PointInstances(first);
        // A mirroring scale turns the clockwise front faces round.
        const GLenum wanted = items[first].mirrored ? GL_CCW : GL_CW;
        if (wanted != frontFace) {
            glFrontFace(wanted);
            frontFace = wanted;
        }
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - first));
        first = end;
    }
}

void SceneRenderer::PointInstances(std::size_t first)
{
    // The bound mesh's instance attributes read from that instance on (GL 3.3 has no base instance).
    const auto base = static_cast<std::uintptr_t>(first * sizeof(MeshInstance));
    // The offset into the buffer travels as a pointer, as glVertexAttribPointer wants it. For
    // first = 3 each attribute starts three whole instances in, so the draw's instance 0 is item
    // 3.
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    // A matrix attribute takes one location per column: the model four, the normal matrix the next
    // three, then colour and emission one each. These steps have to match the locations declared
    // in the mesh vertex shader.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(FirstInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, model) + std::size_t{column} * 4 * sizeof(float)));
    }
    for (unsigned int column = 0; column < 3; ++column) {
        glVertexAttribPointer(
            FirstInstanceAttribute + 4 + column, 3, GL_FLOAT, GL_FALSE, stride,
            at(offsetof(MeshInstance, normalMatrix) + std::size_t{column} * 3 * sizeof(float)));
    }
    glVertexAttribPointer(FirstInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(FirstInstanceAttribute + 8, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(MeshInstance, emission)));
    glVertexAttribPointer(RimAttribute, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, rim)));
}

// Draws one list as instanced quads in the order given. Blending, depth test and depth mask are
// the caller's to set. Culling is switched off here and stays off.
void SceneRenderer::DrawParticles(const std::vector<ParticleInstance>& particles, const Matrix4x4& projection,
                                  const Matrix4x4& view)
{
    if (particles.empty()) {
        return;
    }
    // The strip winds counter-clockwise on screen, while the mesh passes may have left clockwise
    // as the front, so culling could drop every sprite.
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleInstance));
    // Grows at least twofold, so a slowly rising count does not change the size each frame: with a
    // capacity of 1000, 1001 particles make it 2000. It does not shrink again.
    if (particles.size() > particleCapacity_) {
        particleCapacity_ = std::max(particles.size(), particleCapacity_ * 2);
    }
    // A fresh store each frame lets the driver keep drawing from last frame's without a stall.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(ParticleInstance)),
                 nullptr, GL_STREAM_DRAW);
    // Fills only the part in use; the rest of the store stays undefined and is not read, since the
    // draw stops at the particle count.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, particles.data());
    particleProgram_->Use();
    glUniformMatrix4fv(particleProgram_->Uniform("uView"), 1, GL_FALSE, view.elements);
    glUniformMatrix4fv(particleProgram_->Uniform("uProjection"), 1, GL_FALSE, projection.elements);
    glBindVertexArray(particleVertexArray_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
}

} // namespace Engine
