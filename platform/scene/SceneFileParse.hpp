/// @file
/// The text of a scene or template file as JSON, refusing what later walks cannot take: lists and objects
/// nested deeper than MaxJsonDepth (the parser and every walk over the tree recurse, so a deep file would
/// overflow the stack) and numbers beyond a double. A refused text throws JsonRefusal whose message starts
/// "not valid JSON: " and says where: the line and column, and for a number or a nesting too deep also
/// the object, component and field it lies in, as far as the text before it tells them.
/// Private to platform/scene.
#pragma once

#include "platform/core/Errors.hpp"
#include "platform/scene/SceneFileFormat.hpp"

#include <string>
#include <string_view>

namespace Engine::SceneFormat {

/// Lists and objects open at once; a scene's deepest objects and their fields stay far below it.
inline constexpr int MaxJsonDepth = 1024;

/// A text refused as JSON, with the place in the scene's terms when it is known.
class JsonRefusal : public FormatError {
public:
    /// A refusal with its message and its place.
    JsonRefusal(const std::string& what, Where where) : FormatError(what), where(std::move(where)) {}
    /// The object, component and field the refused text lies in, as far as they are known.
    Where where;
};

/// Parses scene file text; malformed text throws JsonRefusal with the line and column.
Json ParseText(std::string_view text);

} // namespace Engine::SceneFormat
