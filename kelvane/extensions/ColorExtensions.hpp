/// @namespace Kelvane::ColorExtensions
/// ColorExtensions: a colour from text. Accepted: "#" and 3, 4, 6 or 8 hexadecimal digits in either case
/// (RGB, RGBA, RRGGBB, RRGGBBAA; without alpha the colour is opaque; a short digit d stands for dd), or a
/// CSS colour name (the 148 basic and extended web names, gray and grey spellings alike, or "transparent"),
/// in any letter case. Anything else, surrounding spaces included, is refused. Channels come out in 0..1.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

#include <string_view>

namespace Kelvane::ColorExtensions {

/// True and the parsed colour in color; false and Color::Clear() when hex is no colour. cp is not used.
bool TryGetColor(const Engine::Component& cp, std::string_view hex, Engine::Color& color);

} // namespace Kelvane::ColorExtensions
