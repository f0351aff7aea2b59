/// @namespace Engine::AnimatorControllerFile
/// Animator controller resources: JSON files under assets/ with a controller and its clips, e.g.
///   {"clips": [{"name": "MoveLeft", "length": 1, "loop": false, "curves": [{"path": "LegLeft",
///      "localEulerAngles": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, -30]}]}]}],
///    "layers": [{"name": "Base Layer", "states": [{"name": "MoveLeft", "clip": "MoveLeft", "speed": 0}]}]}
/// Curves may have "localPosition" too; a state's "clip" names a clip of the file, "speed" defaults to 1.
/// Named after the file, kept in the AssetStore; scene files use {"resource": "animations/Legs.json"}.
#pragma once

#include "platform/animation/AnimatorController.hpp"

#include <string_view>

namespace Engine::AnimatorControllerFile {

/// Builds the controller of a resource; a bad file throws FormatError naming the place and the reason.
AnimatorController& Load(std::string_view resourceName);

} // namespace Engine::AnimatorControllerFile
