/// @class Engine::GUI::Texture
/// Texture: a picture the immediate-mode GUI can draw into a rectangle. The engine's built-in textures are
/// plain colours (Black(), White()) that live for the whole program; a plain texture stretches to any size.
#pragma once

#include "platform/math/Color.hpp"

namespace Engine::GUI {

class Texture {
public:
    /// A plain texture of one colour.
    explicit constexpr Texture(Color color) : color_(color) {}

    /// The built-in plain black texture.
    static const Texture& Black();
    /// The plain white texture.
    static const Texture& White();

    /// The texture's colour.
    constexpr Color PlainColor() const { return color_; }

private:
    Color color_;
};

} // namespace Engine::GUI
