// Sky: the light a scene is drawn in: the sky's colour straight up, at the horizon and below it (the haze
// over the ground), the sun's colour and the ambient light from above and below. Far surfaces fade into
// the horizon colour. The renderer takes the first enabled Sky on an active object of the active scene,
// else the defaults of SkyColors (a clear day). Colours are linear RGB; alpha is not used.
#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/math/Color.hpp"

namespace Engine {

struct SkyColors {
    Color zenith{0.29f, 0.54f, 0.89f};
    Color horizon{0.80f, 0.89f, 0.97f};
    Color ground{0.62f, 0.69f, 0.76f};
    Color sun{0.72f, 0.70f, 0.66f};
    Color ambientSky{0.42f, 0.46f, 0.54f};
    Color ambientGround{0.30f, 0.27f, 0.25f};
};

class Sky : public Behaviour {
public:
    Color zenith = SkyColors{}.zenith;
    Color horizon = SkyColors{}.horizon;
    Color ground = SkyColors{}.ground;
    Color sun = SkyColors{}.sun;
    Color ambientSky = SkyColors{}.ambientSky;
    Color ambientGround = SkyColors{}.ambientGround;

    template <class V> void Reflect(V& v)
    {
        v("zenith", zenith);
        v("horizon", horizon);
        v("ground", ground);
        v("sun", sun);
        v("ambientSky", ambientSky);
        v("ambientGround", ambientGround);
    }

    SkyColors Colors() const { return {zenith, horizon, ground, sun, ambientSky, ambientGround}; }
    void SetColors(const SkyColors& colors);

    /// The sky of the active scene now: the first enabled one on an active object, else nullptr.
    static Sky* Current();
    /// The colours to draw the active scene in.
    static SkyColors CurrentColors();
};

} // namespace Engine
