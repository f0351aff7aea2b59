#include "app/LevelFile.hpp"

#include "game/GameManager.hpp"
#include "platform/core/Errors.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/DurableFile.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

using namespace Engine;

GameObject& ReadLevelFile(const std::filesystem::path& file)
{
    const std::string name = file.string();
    std::string text;
    try {
        text = DurableFile::Read(file, Resources::MaxFileSize);
    } catch (const FileError& failure) {
        throw FormatError(fmt::format("Template file '{}': cannot be read: {}", name, failure.Reason()));
    }
    return *SceneFile::Read(name, text, SceneManager::Templates(), SceneFileKind::Template,
                            SceneManager::TemplateLoader())
                .front();
}

GameObject& BuildInSceneZero(GameObject& level)
{
    if (SceneManager::SceneList().empty() && !SceneManager::LoadSceneList()) {
        throw FormatError("Scene list 'scenes/scenes.json' does not load: no scene 0 to play the level in");
    }
    std::string sceneFile = SceneManager::SceneList().front();
    if (std::filesystem::path(sceneFile).extension().empty()) {
        sceneFile += ".json";
    }
    Scene staging(sceneFile, false);
    const std::vector<GameObject*> roots =
        SceneFile::Load(sceneFile, staging, SceneFileKind::Scene, SceneManager::TemplateLoader());
    GameManager* manager = nullptr;
    for (GameObject* root : roots) {
        manager = manager ? manager : root->GetComponentInChildren<GameManager>(true);
    }
    if (manager == nullptr) {
        throw FormatError(fmt::format("Scene file '{}': no GameManager to build the level", sceneFile));
    }
    manager->levels = {&level};
    auto live = std::make_unique<Scene>(std::filesystem::path(sceneFile).stem().string(), true);
    Scene& scene = *live;
    Runtime::Current().SetActiveScene(std::move(live));
    scene.MoveHere(roots);
    for (Transform* root : scene.Roots()) {
        if (std::find(roots.begin(), roots.end(), &root->gameObject()) == roots.end()) {
            return root->gameObject();
        }
    }
    throw FormatError(fmt::format("Scene file '{}': the GameManager built no level", sceneFile));
}

GameObject& BuildAlone(GameObject& level)
{
    Runtime::Current().SetActiveScene(std::make_unique<Scene>("Preview", true));
    return Instantiate(level, level.transform().Position(), level.transform().Rotation());
}
