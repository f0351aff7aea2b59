/*
 * Hands out two plain-colour textures by reference, each a single constant built at compile time.
 */
#include "platform/gui/Texture.hpp"

namespace Engine::GUI {

const Texture& Texture::Black()
{
    static constexpr Texture black(Color::Black());
    return black;
}

const Texture& Texture::White()
{
    static constexpr Texture white(Color::White());
    return white;
}

} // namespace Engine::GUI
