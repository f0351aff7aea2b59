// A runtime drawn by a small offscreen desktop host (software GL, no display), with helpers that place a
// camera and built-in meshes. A machine where no GL 3.3 context can be made skips the test, saying why.
#pragma once

#include "host/desktop/DesktopHost.hpp"
#include "host/gl/DisplayError.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "support/RuntimeFixture.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

class OffscreenTest : public RuntimeTest {
protected:
    static constexpr int Width = 72;
    static constexpr int Height = 128;

    void SetUp() override
    {
        try {
            // Smooth edges, whatever the driver: the drawing tests measure shapes to the pixel.
            host = std::make_unique<Engine::DesktopHost>(Width, Height, "splitrail test", true, 4);
        } catch (const Engine::DisplayError& error) {
            GTEST_SKIP() << "no offscreen GL 3.3 context here: " << error.what();
        }
    }

    /// A camera at position looking at target.
    Engine::Camera& AddCamera(Engine::Vector3 position = {0, 0, -4}, Engine::Vector3 target = {0, 0, 0})
    {
        Engine::GameObject& object = Engine::GameObject::Create("Main Camera");
        object.SetTag("MainCamera");
        object.transform().SetPosition(position);
        object.transform().LookAt(target);
        return object.AddComponent<Engine::Camera>();
    }

    Engine::Material& ColorMaterial(Engine::Color color,
                                    const Engine::Shader& shader = Engine::Shader::Standard())
    {
        Engine::Material& material = Engine::Material::Create(shader);
        material.SetColor(shader.HasProperty("_Color") ? "_Color" : "_BaseColor", color);
        return material;
    }

    Engine::MeshRenderer& AddMesh(Engine::PrimitiveType type, Engine::Color color,
                                  Engine::Vector3 position = {})
    {
        Engine::GameObject& object = Engine::GameObject::Create("Mesh");
        object.transform().SetPosition(position);
        auto& renderer = object.AddComponent<Engine::MeshRenderer>();
        renderer.mesh = type;
        renderer.SetSharedMaterial(&ColorMaterial(color));
        return renderer;
    }

    Engine::Screenshot Draw()
    {
        host->RenderOnce(runtime);
        return host->ReadPixels();
    }
    Engine::Color Centre(const Engine::Screenshot& shot) const
    {
        return shot.At(shot.width / 2, shot.height / 2);
    }

    std::unique_ptr<Engine::DesktopHost> host;
};

/// Red clearly ahead of green and blue.
inline bool IsReddish(Engine::Color c)
{
    return c.r > 0.45f && c.g < c.r * 0.5f && c.b < c.r * 0.5f;
}
/// The sky: bright, blue ahead of red.
inline bool IsSky(Engine::Color c)
{
    return c.b > 0.6f && c.b > c.r + 0.05f;
}
inline float Difference(Engine::Color a, Engine::Color b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
