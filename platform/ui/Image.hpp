/// @class Engine::Image
/// Image: a graphic that draws a sprite (a packaged image resource, by name) tinted by its colour, or a
/// plain rectangle of that colour without one. Switching the image off also stops it catching the pointer.
#pragma once

#include "platform/scene/Reflect.hpp"
#include "platform/ui/Graphic.hpp"

namespace Engine {

class Image : public Graphic {
public:
    /// The sprite drawn; empty for a plain rectangle of the colour.
    ResourceName sprite;

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Graphic::Reflect(v);
        v("sprite", sprite);
    }
};

} // namespace Engine
