/*
 * Copies colours from a plain SkyColors value into the component, and looks up the active scene's
 * sky afresh on each call.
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
}

Sky* Sky::Current()
{
    // Checked first so that colours can be asked for with no runtime; CurrentColors then gives the
    // defaults.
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
