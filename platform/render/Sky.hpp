/// @class Engine::Sky
/// Sky: the light a scene is drawn in: the sky's colour straight up, at the horizon and below it (the haze
/// over the ground), the sun's colour and where it stands, and the ambient light from above and below.
/// The sun is the scene's one directional light, and what casts shadows. Far surfaces fade into
/// the horizon colour. The renderer takes the first enabled Sky on an active object of the active scene,
/// else the defaults of SkyColors (a clear day). Colours are linear RGB; alpha is not used.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace Engine {

/// The colours of the sky and of the light it gives, and the sun's direction.
struct SkyColors {
    /// Colour straight up.
    Color zenith{0.29f, 0.54f, 0.89f};
    /// Colour at the horizon.
    Color horizon{0.80f, 0.89f, 0.97f};
    /// Colour below the horizon.
    Color ground{0.62f, 0.69f, 0.76f};
    /// Colour of the sun's light.
    Color sun{0.72f, 0.70f, 0.66f};
    /// Ambient light from above.
    Color ambientSky{0.42f, 0.46f, 0.54f};
    /// Ambient light from below.
    Color ambientGround{0.30f, 0.27f, 0.25f};
    /// Towards the sun, of length 1: from above, a little to the left and behind a camera looking down +Z,
    /// so that the faces it sees are lit.
    Vector3 sunDirection = Vector3(-0.30f, 0.80f, -0.52f).Normalized();
};

class Sky : public Behaviour {
public:
    ///@{
    /// The colours, as SkyColors describes them.
    Color zenith = SkyColors{}.zenith;
    Color horizon = SkyColors{}.horizon;
    Color ground = SkyColors{}.ground;
    Color sun = SkyColors{}.sun;
    Color ambientSky = SkyColors{}.ambientSky;
    Color ambientGround = SkyColors{}.ambientGround;
    /// Towards the sun; any length but zero (the renderer uses its direction).
    Vector3 sunDirection = SkyColors{}.sunDirection;
    ///@}

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        v("zenith", zenith);
        v("horizon", horizon);
        v("ground", ground);
        v("sun", sun);
        v("ambientSky", ambientSky);
        v("ambientGround", ambientGround);
        v("sunDirection", sunDirection);
    }

    /// The colours and the sun's direction (of length 1; straight up when it is zero) as one value.
    SkyColors Colors() const;
    /// Sets every colour and the sun's direction.
    void SetColors(const SkyColors& colors);

    /// The sky of the active scene now: the first enabled one on an active object, else nullptr.
    static Sky* Current();
    /// The colours to draw the active scene in.
    static SkyColors CurrentColors();
};

} // namespace Engine
