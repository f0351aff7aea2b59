/// @file
/// The text of a scene or template file as JSON, refusing what later walks cannot take: lists and objects
/// nested deeper than MaxJsonDepth (the parser and every walk over the tree recurse, so a deep file would
/// overflow the stack) and numbers beyond a double. A refused text throws FormatError whose message starts
/// "not valid JSON: " and says where: the line and column, and for a number the keys that lead to it.
/// Private to platform/scene.
#pragma once

#include "platform/scene/SceneFileFormat.hpp"

#include <string_view>

namespace Engine::SceneFormat {

/// Lists and objects open at once; a scene's deepest objects and their fields stay far below it.
inline constexpr int MaxJsonDepth = 1024;

/// Parses scene file text; malformed text throws with the line and column.
Json ParseText(std::string_view text);

} // namespace Engine::SceneFormat
