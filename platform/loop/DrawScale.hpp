/// @class Engine::DrawScale
/// DrawScale: how many pixels the host draws per layout pixel of its screen (a page's CSS pixels), for
/// the developer tools to show. Hosts without such a scale leave it at 1; the page sets it as it adapts
/// its drawing to how long its frames take.
#pragma once

namespace Engine {

class DrawScale {
public:
    /// Pixels drawn per layout pixel now.
    static float Current();
    /// The device's own pixels per layout pixel.
    static float Device();
    /// Set by the host.
    static void Set(float current, float device);
};

} // namespace Engine
