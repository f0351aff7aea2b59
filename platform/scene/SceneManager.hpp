/// @class Engine::SceneManager
/// The application's scenes: an ordered scene list of scene file names (read from "scenes/scenes.json"
/// in the assets, {"scenes": ["scenes/Main.json", ...]}), loading scene N of it in place of the active
/// scene, and the level templates, loaded by name ("levels/Level01" is the file "levels/Level01.json") and
/// kept in one storage scene for the life of the runtime. A template a scene only refers to is read when
/// first instantiated (or asked for by LoadTemplate), so a scene naming many starts as fast as one naming
/// one. A refused file leaves one error line and changes nothing. Before a load replaces the active scene,
/// the unload listeners see it whole, so what should outlive it (kept copies, CopyPool) can leave it. State
/// lives in a service of the current Runtime, so each runtime starts clean.
#pragma once

#include "platform/core/Scene.hpp"
#include "platform/scene/SceneFile.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SceneManager {
public:
    /// The scene files of the build, by index.
    static void SetSceneList(std::vector<std::string> fileNames);
    /// Reads the scene list resource; false, with an error line, when it is missing or malformed.
    static bool LoadSceneList(std::string_view resourceName = "scenes/scenes.json");
    /// The scene files of the build.
    static const std::vector<std::string>& SceneList();

    /// Replaces the active scene by scene `index` at the end of the frame (the last call wins).
    static void LoadScene(int index);
    /// The same, at once (start-up, tools); false, with one error line, when nothing changed.
    static bool LoadSceneNow(int index);
    /// The build index of the active scene (-1 for one built in code).
    static int ActiveSceneIndex();

    /// Called with the active scene just before a load replaces it, every object of it still standing.
    using UnloadListener = std::function<void(Scene&)>;
    /// Listens to the loads of the current runtime for as long as `listener` stands (nothing to remove).
    static void AddUnloadListener(std::weak_ptr<const UnloadListener> listener);

    /// The root of a template, loaded on first use; nullptr with an error line when refused or absent.
    static GameObject* LoadTemplate(std::string_view name);
    /// What scene files read through to reach templates and prefabs: the cached template's root, nullptr
    /// when its file is absent; a template file that does not load throws its FormatError.
    static SceneFile::TemplateLoader TemplateLoader();
    /// Reads the content of a template root that a scene file only referred to, if it is one and its
    /// content is not read yet (Instantiate calls it); throws the template file's FormatError.
    static void LoadContent(const GameObject& root);
    /// The name a loaded template root was loaded under.
    static std::optional<std::string> TemplateNameOf(const GameObject& root);
    /// The storage scene holding the loaded templates.
    static Scene& Templates();

private:
    struct State;
    static State& Current();
};

} // namespace Engine
