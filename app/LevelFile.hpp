// Level files as the level tools open them: a file anywhere on disk (a level being made need not be in
// the assets yet) whose prefabs, materials and scene 0 come from the assets, built as the game builds it.
#pragma once

#include "platform/core/GameObject.hpp"

#include <filesystem>

/// The level template in the file, read into the current runtime's template storage. Throws FormatError
/// with the file's one located line when it does not load, or when a node of its curve lies farther out
/// than any track goes (a coordinate thrown off by a slip).
Engine::GameObject& ReadLevelFile(const std::filesystem::path& file);

/// Scene 0 as the game loads it, with `level` as its only template, made the active scene: its
/// GameManager builds the level. Returns the built level's root; throws FormatError when scene 0 does not
/// load or builds nothing.
Engine::GameObject& BuildInSceneZero(Engine::GameObject& level);

/// The level's root alone in the active scene, built without scene 0 (for pictures).
Engine::GameObject& BuildAlone(Engine::GameObject& level);
