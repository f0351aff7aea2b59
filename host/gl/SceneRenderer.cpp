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
#include <tuple>

namespace Engine {
namespace {

// Towards the light: from above, a little to the left and behind the usual camera, so that faces
// turned to a camera looking down +Z are lit.
constexpr Vector3 LightDirection{-0.30f, 0.80f, -0.52f};
// Draw order of the first built-in mesh: after every mesh from a file.
constexpr int FirstBuiltInOrder = 1 << 24;
// Squared-exponential haze: about a third at 60 units, two thirds at 100.
constexpr float HazeDensity = 0.011f;
// How far a round mesh's outline may fall inside the true one: below what a pixel's centre can tell.
constexpr float OutlineTolerancePixels = 0.25f;

bool IsRound(PrimitiveType mesh)
{
    return mesh == PrimitiveType::Sphere || mesh == PrimitiveType::Capsule || mesh == PrimitiveType::Cylinder;
}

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
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aColor * aVertexColor;
    vEmission = aEmission;
    vRim = aRim;
    gl_Position = uViewProjection * world;
}
)";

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
out vec4 fragColor;
void main() {
    vec3 normal = normalize(vNormal);
    vec3 toCamera = uCameraPosition - vWorld;
    // The haze needs the squared distance only, the view direction one reciprocal root: no root, no
    // division per pixel.
    float squaredDistance = dot(toCamera, toCamera);
    vec3 view = toCamera * inversesqrt(max(squaredDistance, 1e-8));
    float diffuse = max(dot(normal, uLightDirection), 0.0);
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
    vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse) + uLightColor * (shine48 * 0.18) + vEmission +
               vRim * (edge * edge * edge);
    float haze = 1.0 - exp(-squaredDistance * uHazeDensity * uHazeDensity);
    fragColor = vec4(mix(lit, uHaze, haze), vColor.a);
}
)";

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
            m[col * 3 + row] = inverse(col, row);
        }
    }
}

/// The scale of the model's largest axis: what a bounding sphere's radius grows by.
float LargestAxis(const Matrix4x4& m)
{
    float largest = 0;
    for (int col = 0; col < 3; ++col) {
        largest = std::max(largest, m(0, col) * m(0, col) + m(1, col) * m(1, col) + m(2, col) * m(2, col));
    }
    return std::sqrt(largest);
}

float Determinant3(const Matrix4x4& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

} // namespace

SceneRenderer::SceneRenderer()
    : skyProgram_(std::make_unique<GlProgram>("sky", SkyVertexSource, SkyFragmentSource)),
      meshProgram_(std::make_unique<GlProgram>("mesh", MeshVertexSource, MeshFragmentSource)),
      particleProgram_(
          std::make_unique<GlProgram>("particles", ParticleVertexSource, ParticleFragmentSource)),
      colorId_(Shader::PropertyToID("_Color")), baseColorId_(Shader::PropertyToID("_BaseColor")),
      emissionId_(Shader::PropertyToID("_EmissionColor")), rimId_(Shader::PropertyToID("_RimColor"))
{
    for (std::size_t type = 0; type < meshes_.size(); ++type) {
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
            for (unsigned int location = FirstInstanceAttribute; location <= LastInstanceAttribute;
                 ++location) {
                glEnableVertexAttribArray(location);
                glVertexAttribDivisor(location, 1);
            }
            glEnableVertexAttribArray(RimAttribute);
            glVertexAttribDivisor(RimAttribute, 1);
            mesh.indexCount = static_cast<int>(data.indices.size());
            mesh.order = FirstBuiltInOrder + static_cast<int>(type * DetailSegments.size() + detail);
            for (const MeshVertex& vertex : data.vertices) {
                mesh.radius = std::max(mesh.radius, vertex.position.Magnitude());
            }
        }
    }
    glGenBuffers(1, &meshInstanceBuffer_);

    glGenVertexArrays(1, &emptyVertexArray_);

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVertexArray_);
    glGenBuffers(1, &particleCornerBuffer_);
    glGenBuffers(1, &particleInstanceBuffer_);
    glBindVertexArray(particleVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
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
    translucent_.reserve(256);
    instances_.reserve(1024);
    particles_.reserve(4096);
}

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
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteVertexArrays(1, &particleVertexArray_);
    glDeleteBuffers(1, &particleCornerBuffer_);
    glDeleteBuffers(1, &particleInstanceBuffer_);
}

void SceneRenderer::Render(Runtime& runtime, const Viewport& viewport)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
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
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        Vector4 plane{viewProjection(3, 0) + sign * viewProjection(row, 0),
                      viewProjection(3, 1) + sign * viewProjection(row, 1),
                      viewProjection(3, 2) + sign * viewProjection(row, 2),
                      viewProjection(3, 3) + sign * viewProjection(row, 3)};
        const float length = Vector3(plane.x, plane.y, plane.z).Magnitude();
        frustum_[static_cast<std::size_t>(i)] =
            length > 0 ? Vector4{plane.x / length, plane.y / length, plane.z / length, plane.w / length}
                       : Vector4{0, 0, 0, 1};
    }
    clipW_ = {viewProjection(3, 0), viewProjection(3, 1), viewProjection(3, 2), viewProjection(3, 3)};
    pixelsPerUnit_ = std::abs(projection(1, 1)) * 0.5f * static_cast<float>(viewport.height);
    opaque_.clear();
    translucent_.clear();
    particles_.clear();
    for (const Transform* root : runtime.ActiveScene().Roots()) {
        Collect(root->gameObject(), cameraPosition, cameraForward);
    }
    // Opaque surfaces go by mesh and detail (one draw each) and near to far within them, so that hidden
    // pixels fail the depth test before they are shaded; translucent ones blend correctly only far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        return std::tie(a.mesh->order, a.mirrored, a.depth) < std::tie(b.mesh->order, b.mirrored, b.depth);
    });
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
    DrawMeshes(opaque_, viewProjection, cameraPosition, haze);
    // After the opaque surfaces, the sky shades only the pixels they left.
    DrawSky(camera->orthographic ? Matrix4x4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane,
                                                          camera->farClipPlane)
                                 : projection,
            view, true);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMeshes(translucent_, viewProjection, cameraPosition, haze);
    DrawParticles(projection, view);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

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
    if (color.a <= 0) {
        return;
    }
    const Matrix4x4& model = renderer.transform().LocalToWorldMatrix();
    const Vector3 centre = model.GetPosition();
    const float scale = LargestAxis(model);
    const Mesh* file = renderer.sharedMesh.Get();
    const float radius =
        (file != nullptr ? file->Radius() : meshes_[static_cast<std::size_t>(renderer.mesh)][0].radius) *
        scale;
    for (const Vector4& plane : frustum_) {
        if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) {
            return;
        }
    }
    const GpuMesh* mesh =
        file != nullptr
            ? &FileMesh(*file)
            : &meshes_[static_cast<std::size_t>(renderer.mesh)][DetailFor(renderer.mesh, centre, scale)];
    const float depth = Vector3::Dot(centre - cameraPosition, cameraForward);
    (color.a < 1 ? translucent_ : opaque_)
        .push_back({&model, mesh, color, emission, rim, depth, Determinant3(model) < 0});
}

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
    mesh.order = static_cast<int>(fileMeshes_.size());
    return mesh;
}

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
            radii[i] =
                OutlineTolerancePixels / (1 - std::cos(Mathf::Pi / static_cast<float>(DetailSegments[i])));
        }
        return radii;
    }();
    // Every round mesh is 1 across at its widest: half the largest scale is the radius of its curves.
    const float w = clipW_.x * centre.x + clipW_.y * centre.y + clipW_.z * centre.z + clipW_.w;
    const float pixels = 0.5f * scale * pixelsPerUnit_ / std::max(w, 1e-6f);
    std::uint8_t detail = 0;
    while (detail + 1u < DetailSegments.size() && pixels <= largest[detail + 1u]) {
        ++detail;
    }
    return detail;
}

void SceneRenderer::AddParticles(const ParticleSystem& system)
{
    for (const Particle& particle : system.Particles()) {
        const float life =
            particle.lifetime > 0 ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
        const float alpha = particle.color.a * (1.0f - life);
        if (alpha <= 0 || particle.size <= 0) {
            continue;
        }
        particles_.push_back({particle.position.x, particle.position.y, particle.position.z, particle.size,
                              particle.color.r, particle.color.g, particle.color.b, alpha});
    }
}

void SceneRenderer::DrawSky(const Matrix4x4& projection, const Matrix4x4& view, bool behind)
{
    Matrix4x4 rotation = view;
    rotation(0, 3) = rotation(1, 3) = rotation(2, 3) = 0;
    const Matrix4x4 inverse = (projection * rotation).Inverse();
    // Its depth is the far plane: behind what is drawn, it passes only where the depth is still clear.
    if (behind) {
        glEnable(GL_DEPTH_TEST);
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
    SetVector3(*skyProgram_, "uLightDirection", LightDirection.Normalized());
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawMeshes(const std::vector<DrawItem>& items, const Matrix4x4& viewProjection,
                               Vector3 cameraPosition, float hazeDensity)
{
    if (items.empty()) {
        return;
    }
    const GlProgram& program = *meshProgram_;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.elements);
    SetVector3(program, "uCameraPosition", cameraPosition);
    SetVector3(program, "uLightDirection", LightDirection.Normalized());
    SetColor3(program, "uLightColor", sky_.sun);
    SetColor3(program, "uAmbientSky", sky_.ambientSky);
    SetColor3(program, "uAmbientGround", sky_.ambientGround);
    SetColor3(program, "uHaze", sky_.horizon);
    glUniform1f(program.Uniform("uHazeDensity"), hazeDensity);
    // What the built-in meshes, which have no colours of their own, read.
    glVertexAttrib4f(VertexColorAttribute, 1, 1, 1, 1);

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

    // One draw for each run of items with the same mesh and the same winding.
    GLenum frontFace = 0;
    for (std::size_t first = 0; first < items.size();) {
        std::size_t end = first + 1;
        while (end < items.size() && items[end].mesh == items[first].mesh &&
               items[end].mirrored == items[first].mirrored) {
            ++end;
        }
        const GpuMesh& mesh = *items[first].mesh;
        glBindVertexArray(mesh.vertexArray);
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
    auto at = [&](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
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

void SceneRenderer::DrawParticles(const Matrix4x4& projection, const Matrix4x4& view)
{
    if (particles_.empty()) {
        return;
    }
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleInstance));
    if (particles_.size() > particleCapacity_) {
        particleCapacity_ = std::max(particles_.size(), particleCapacity_ * 2);
    }
    // A fresh store each frame lets the driver keep drawing from last frame's without a stall.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(ParticleInstance)),
                 nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, particles_.data());
    particleProgram_->Use();
    glUniformMatrix4fv(particleProgram_->Uniform("uView"), 1, GL_FALSE, view.elements);
    glUniformMatrix4fv(particleProgram_->Uniform("uProjection"), 1, GL_FALSE, projection.elements);
    glBindVertexArray(particleVertexArray_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
}

} // namespace Engine
