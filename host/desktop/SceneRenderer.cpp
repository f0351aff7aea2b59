/*
 * Draws a scene as sky, opaque meshes, translucent meshes and particles, in that order. Render
 * walks the object tree through Collect, which turns it into lists of plain draw data, then sorts
 * the mesh lists and hands them to the drawing methods. DrawMeshes and DrawParticles rely on the
 * depth and blend state Render sets just before them, so moving a call changes what it draws. The
 * constructor builds the GL objects and the destructor deletes them; both need the GL context
 * current.
 */
#include "host/desktop/SceneRenderer.hpp"

#include "host/desktop/GlProgram.hpp"
#include "host/desktop/PrimitiveMesh.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace Engine {
namespace {

// Towards the light: from above, a little to the left and behind the usual camera, so that faces
// turned to a camera looking down +Z are lit.
constexpr Vector3 LightDirection{-0.30f, 0.80f, -0.52f};
constexpr Color LightColor{0.72f, 0.70f, 0.66f};
// The two ambient colours are mixed by how far a normal points up: this one in full for a face
// turned straight up, AmbientGround for one turned straight down, half of each for a wall.
constexpr Color AmbientSky{0.42f, 0.46f, 0.54f};
constexpr Color AmbientGround{0.30f, 0.27f, 0.25f};
constexpr Color GroundHaze{0.62f, 0.69f, 0.76f};
// Squared-exponential haze: about a third at 60 units, two thirds at 100.
constexpr float HazeDensity = 0.011f;

// The corners come from gl_VertexID alone: 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), a triangle
// whose overhang is clipped away and which leaves no diagonal seam across the screen.
constexpr const char* SkyVertexSource = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Each pixel is unprojected to the far plane; with the camera at the origin that point is also the
// view direction. Both branches give uHorizon at height 0, so sky and ground meet without a step.
// The exponents below 1 put most of the change near the horizon: a height of 0.1 is already about
// 28% of the way to the zenith colour.
constexpr const char* SkyFragmentSource = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uLightDirection;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w);
    float height = direction.y;
    vec3 sky = height >= 0.0 ? mix(uHorizon, uZenith, pow(height, 0.55))
                             : mix(uHorizon, uGround, pow(-height, 0.45));
    float sun = max(dot(direction, uLightDirection), 0.0);
    sky += vec3(1.0, 0.95, 0.85) * (pow(sun, 256.0) * 0.6 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(sky, 1.0);
}
)";

// The normal is passed on unnormalised, since scaling and interpolation both alter its length; the
// fragment shader restores it.
constexpr const char* MeshVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Haze is mixed in after lighting and emission, so even a glowing surface fades with distance,
// while alpha stays as the material gave it. A density of 0 makes the exponential 1 and the haze
// 0. The 1e-4 floor avoids dividing by zero for a surface point at the camera itself.
constexpr const char* MeshFragmentSource = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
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
    float distance = length(toCamera);
    vec3 view = toCamera / max(distance, 1e-4);
    float diffuse = max(dot(normal, uLightDirection), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);
    vec3 halfway = normalize(uLightDirection + view);
    float highlight = pow(max(dot(normal, halfway), 0.0), 48.0) * 0.18 * step(0.0, diffuse);
    vec3 lit = uColor.rgb * (ambient + uLightColor * diffuse) + uLightColor * highlight + uEmission;
    float haze = 1.0 - exp(-pow(distance * uHazeDensity, 2.0));
    fragColor = vec4(mix(lit, uHaze, haze), uColor.a);
}
)";

// Corners run from -0.5 to 0.5, so the size is the sprite's full width in world units: a size of 2
// reaches one unit to each side of the centre. Doubling the corner gives the fragment shader
// offsets from -1 to 1.
constexpr const char* ParticleVertexSource = R"(#version 330 core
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

// Here radius is the squared distance from the centre, which spares a square root. The quad's
// corners reach 2 and are discarded, leaving a disc; the fade starts at 0.55, about 74% of the way
// out.
constexpr const char* ParticleFragmentSource = R"(#version 330 core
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

// Writes to whichever program is current, so the given program's Use() must come first. The
// colour's alpha is dropped.
void SetColor3(const GlProgram& program, const char* name, Color color)
{
    glUniform3f(program.Uniform(name), color.r, color.g, color.b);
}

void SetVector3(const GlProgram& program, const char* name, Vector3 v)
{
    glUniform3f(program.Uniform(name), v.x, v.y, v.z);
}

// The upper 3 x 3 of the inverse transpose: turns normals the way the model turns surfaces.
std::array<float, 9> NormalMatrix(const Matrix4x4& model)
{
    const Matrix4x4 inverse = model.Inverse();
    std::array<float, 9> m{};
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            // The swapped indices do the transpose, as GL reads the array column by column. A
            // scale of (2, 1, 1) gives a diagonal of (0.5, 1, 1), which keeps normals
            // perpendicular to the stretched surface.
            m[col * 3 + row] = inverse(col, row);
        }
    }
    return m;
}

// The sign tells whether the model mirrors: a scale of (-1, 1, 1) gives -1, while (-1, -1, 1)
// gives 1, because two mirrored axes amount to a rotation. Translation plays no part.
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
      emissionId_(Shader::PropertyToID("_EmissionColor"))
{
    // The array index doubles as the PrimitiveType value, and DrawMeshes looks meshes up by that
    // same cast, so the array must have a slot for every type a renderer can carry.
    for (std::size_t type = 0; type < meshes_.size(); ++type) {
        const PrimitiveMesh data = PrimitiveMesh::Build(static_cast<PrimitiveType>(type));
        GpuMesh& mesh = meshes_[type];
        glGenVertexArrays(1, &mesh.vertexArray);
        glGenBuffers(1, &mesh.vertexBuffer);
        glGenBuffers(1, &mesh.indexBuffer);
        glBindVertexArray(mesh.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        // The vertex array records this binding, so it has to be bound before the index buffer.
        // DrawMeshes then binds the vertex array alone.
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
        // The vertex and index data now live in GL's own copy; the count is all that drawing still
        // needs once `data` goes out of scope.
        mesh.indexCount = static_cast<int>(data.indices.size());
    }

    // The sky shader reads no attributes, but a core profile context refuses to draw without a
    // vertex array bound.
    glGenVertexArrays(1, &emptyVertexArray_);

    // The order is that of a triangle strip: bottom left, bottom right, top left, top right.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVertexArray_);
    glGenBuffers(1, &particleCornerBuffer_);
    glGenBuffers(1, &particleInstanceBuffer_);
    glBindVertexArray(particleVertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // An attribute pointer captures the buffer bound at the time of the call. Attribute 0
    // therefore stays on the corner buffer, while 1 and 2 read from the instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    // A divisor of 1 advances the attribute once per particle instead of once per corner, so the
    // four corners share one centre and size.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, r)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    // Render clears these lists without giving up their memory, so a scene within these sizes adds
    // to them without reallocating.
    opaque_.reserve(1024);
    translucent_.reserve(256);
    particles_.reserve(4096);
}

// Deleting needs the context that made these objects to be current still, so the renderer has to
// go before its context does.
SceneRenderer::~SceneRenderer()
{
    for (GpuMesh& mesh : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteVertexArrays(1, &particleVertexArray_);
    glDeleteBuffers(1, &particleCornerBuffer_);
    glDeleteBuffers(1, &particleInstanceBuffer_);
}

void SceneRenderer::Render(Runtime& runtime, int pixelWidth, int pixelHeight)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixelWidth, pixelHeight);
    // glClear obeys both the scissor box and the depth mask. Either one left over from earlier
    // drawing would leave stale depths behind, so both are reset before the clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    // Colour is not cleared, because the sky is drawn over the whole viewport with or without a
    // camera.
    glClear(GL_DEPTH_BUFFER_BIT);

    const Camera* camera = Camera::Main();
    if (camera == nullptr) {
        // Nothing to look through: the sky from a camera at rest.
        DrawSky(Matrix4x4::Perspective(60, pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1,
                                       0.3f, 1000),
                Matrix4x4::Identity());
        return;
    }
    const Matrix4x4 projection = camera->ProjectionMatrix();
    const Matrix4x4 view = camera->WorldToCameraMatrix();
    const Vector3 cameraPosition = camera->transform().Position();
    const Vector3 cameraForward = camera->transform().Forward();

    opaque_.clear();
    translucent_.clear();
    particles_.clear();
    for (const Transform* root : runtime.ActiveScene().Roots()) {
        Collect(root->gameObject(), cameraPosition, cameraForward);
    }
    // Grouping by mesh saves rebinding; translucent surfaces blend correctly only far to near.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });
    std::sort(translucent_.begin(), translucent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    // An orthographic view is a plan: its backdrop is the sky a perspective camera would see that way,
    // and nothing hazes with distance, since every surface is equally far along the view.
    const float aspect =
        pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1;
    DrawSky(camera->orthographic ? Matrix4x4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane,
                                                          camera->farClipPlane)
                                 : projection,
            view);
    const float haze = camera->orthographic ? 0.0f : HazeDensity;
    const Matrix4x4 viewProjection = projection * view;
    // DrawSky has switched depth testing, blending and culling off, so the mesh state must be set
    // after it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    DrawMeshes(opaque_, viewProjection, cameraPosition, haze);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are still tested against the opaque depths, but leave none of their
    // own; otherwise a near one could hide what is blended after it. The particles drawn next
    // depend on this too.
    glDepthMask(GL_FALSE);
    DrawMeshes(translucent_, viewProjection, cameraPosition, haze);
    DrawParticles(projection, view);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // DrawMeshes leaves the winding of its last item set; this returns it to GL's default for
    // whatever draws next.
    glFrontFace(GL_CCW);
}

// Walks depth first, parent before children. An inactive object ends the walk for its whole
// subtree, so a child whose own flag is on is left out as well.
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
    // This colour stands when there is no material or it has neither colour property. If a
    // material has both, _Color wins over _BaseColor. Black emission adds nothing to the lit
    // colour.
    Color color = NoMaterial;
    Color emission = Color::Black();
    if (const Material* material = renderer.sharedMaterial()) {
        if (material->HasProperty(colorId_)) {
            color = material->GetColor(colorId_);
        } else if (material->HasProperty(baseColorId_)) {
            color = material->GetColor(baseColorId_);
        }
        if (material->HasProperty(emissionId_)) {
            emission = material->GetColor(emissionId_);
        }
    }
    // Alpha picks the list: 0 or less is not drawn at all, anything below 1 is blended, and 1 or
    // more counts as opaque.
    if (color.a <= 0) {
        return;
    }
    const Matrix4x4& model = renderer.transform().LocalToWorldMatrix();
    // Depth is measured along the view direction to the object's origin, not as straight distance.
    // For a camera at the origin looking down +Z, an object at (3, 0, 10) has depth 10; one behind
    // the camera has a negative depth.
    const float depth = Vector3::Dot(model.GetPosition() - cameraPosition, cameraForward);
    (color.a < 1 ? translucent_ : opaque_).push_back({model, renderer.mesh, color, emission, depth});
}

void SceneRenderer::AddParticles(const ParticleSystem& system)
{
    for (const Particle& particle : system.Particles()) {
        // Alpha falls evenly over the lifetime: at age 1.5 of 2, life is 0.75 and an alpha of 0.8
        // becomes 0.2. A lifetime of 0 or less counts as spent, which avoids the division and
        // drops the particle below.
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

void SceneRenderer::DrawSky(const Matrix4x4& projection, const Matrix4x4& view)
{
    Matrix4x4 rotation = view;
    // Column 3 holds the view's translation. Without it the sky turns with the camera but never
    // shifts as the camera moves, and the unprojected points can be used as directions.
    rotation(0, 3) = rotation(1, 3) = rotation(2, 3) = 0;
    const Matrix4x4 inverse = (projection * rotation).Inverse();
    // The triangle lies at depth 1, where GL_LESS would reject it against the cleared buffer. With
    // the test off it is drawn and writes no depth, so any mesh inside the view still covers it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_->Use();
    glUniformMatrix4fv(skyProgram_->Uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.elements);
    SetColor3(*skyProgram_, "uZenith", SkyZenith);
    SetColor3(*skyProgram_, "uHorizon", SkyHorizon);
    SetColor3(*skyProgram_, "uGround", GroundHaze);
    SetVector3(*skyProgram_, "uLightDirection", LightDirection.Normalized());
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void SceneRenderer::DrawMeshes(const std::vector<DrawItem>& items, const Matrix4x4& viewProjection,
                               Vector3 cameraPosition, float hazeDensity)
{
    // Returning here leaves the program, vertex array and winding as they were.
    if (items.empty()) {
        return;
    }
    const GlProgram& program = *meshProgram_;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.elements);
    SetVector3(program, "uCameraPosition", cameraPosition);
    SetVector3(program, "uLightDirection", LightDirection.Normalized());
    SetColor3(program, "uLightColor", LightColor);
    SetColor3(program, "uAmbientSky", AmbientSky);
    SetColor3(program, "uAmbientGround", AmbientGround);
    // The haze takes the sky's horizon colour, so distant surfaces melt into the backdrop instead
    // of standing out against it.
    SetColor3(program, "uHaze", SkyHorizon);
    glUniform1f(program.Uniform("uHazeDensity"), hazeDensity);
    // Locations stay fixed once a program is linked, so those set per item are looked up once,
    // ahead of the loop.
    const int model = program.Uniform("uModel");
    const int normalMatrix = program.Uniform("uNormalMatrix");
    const int color = program.Uniform("uColor");
    const int emission = program.Uniform("uEmission");

    // Neither start value matches a real mesh type or winding, so the first item sets both. After
    // that, state changes only when an item differs from the one before, which pays off most in
    // the list sorted by mesh.
    int boundMesh = -1;
    GLenum frontFace = 0;
    for (const DrawItem& item : items) {
        const int type = static_cast<int>(item.mesh);
        if (type != boundMesh) {
            glBindVertexArray(meshes_[static_cast<std::size_t>(type)].vertexArray);
            boundMesh = type;
        }
        // A mirroring scale turns the clockwise front faces round.
        const GLenum wanted = Determinant3(item.model) < 0 ? GL_CCW : GL_CW;
        if (wanted != frontFace) {
            glFrontFace(wanted);
            frontFace = wanted;
        }
        const std::array<float, 9> normals = NormalMatrix(item.model);
        glUniformMatrix4fv(model, 1, GL_FALSE, item.model.elements);
        glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, normals.data());
        glUniform4f(color, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform3f(emission, item.emission.r, item.emission.g, item.emission.b);
        // The null pointer is an offset of 0 into the index buffer recorded in the bound vertex
        // array.
        glDrawElements(GL_TRIANGLES, meshes_[static_cast<std::size_t>(type)].indexCount, GL_UNSIGNED_INT,
                       nullptr);
    }
}

void SceneRenderer::DrawParticles(const Matrix4x4& projection, const Matrix4x4& view)
{
    if (particles_.empty()) {
        return;
    }
    // Sprites are drawn whichever way their corners wind, so the culling left on for meshes must
    // be off here.
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstanceBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleInstance));
    // Capacity counts particles, not bytes, and does not shrink. It at least doubles when
    // exceeded: from 1000, a need of 1200 gives 2000, while a need of 5000 gives 5000.
    if (particles_.size() > particleCapacity_) {
        particleCapacity_ = std::max(particles_.size(), particleCapacity_ * 2);
    }
    // A fresh store each frame lets the driver keep drawing from last frame's without a stall.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_ * sizeof(ParticleInstance)),
                 nullptr, GL_STREAM_DRAW);
    // Just the live particles are uploaded. The rest of the store stays undefined, which does no
    // harm because the instance count below stops short of it.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, particles_.data());
    particleProgram_->Use();
    glUniformMatrix4fv(particleProgram_->Uniform("uView"), 1, GL_FALSE, view.elements);
    glUniformMatrix4fv(particleProgram_->Uniform("uProjection"), 1, GL_FALSE, projection.elements);
    // The vertex array refers to the instance buffer by name, so replacing its store above needs
    // no new attribute pointers.
    glBindVertexArray(particleVertexArray_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
}

} // namespace Engine
