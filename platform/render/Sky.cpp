/*
 * Copies the light settings between a Sky component and a plain SkyColors value, and looks up the
 * active scene's sky, with default colours when there is none.
 */
#include "platform/render/Sky.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"

SPLITRAIL_COMPONENT(Engine::Sky)

namespace Engine {

void Sky::SetColors(const SkyColors& colors)
{
    zenith = colors.zenith;
    horizon = colors.horizon;
    ground = colors.ground;
    sun = colors.sun;
    ambientSky = colors.ambientSky;
    ambientGround = colors.ambientGround;
    sunDirection = colors.sunDirection;
}

SkyColors Sky::Colors() const
{
    const float length = sunDirection.Magnitude();
    // The values follow the member order of SkyColors. A direction of (0, 2, 0) becomes (0, 1, 0);
    // the length test avoids dividing by zero.
    return {zenith,
            horizon,
            ground,
            sun,
            ambientSky,
            ambientGround,
            length > 0 ? sunDirection / length : Vector3::Up()};
}

Sky* Sky::Current()
{
    if (!Runtime::Exists()) {
        return nullptr;
    }
    return Runtime::Current().ActiveScene().FindFirstObjectByType<Sky>();
}

SkyColors Sky::CurrentColors()
{
    const Sky* sky = Current();
    return sky ? sky->Colors() : SkyColors{};
}

} // namespace Engine
