/*
 * Turns a level file into a level standing in a new active scene, in two steps. ReadLevelFile
 * parses the file into a template, and that template then goes to one of two builders:
 * BuildInSceneZero has the GameManager of scene 0 build it, while BuildAlone instantiates it
 * directly. Both builders make their own scene the active one. Unreadable files, nodes too far out
 * and a scene 0 that builds nothing end in a FormatError, so callers need a single catch.
 */
#include "app/LevelFile.hpp"

#include "app/LevelChecks.hpp"

#include "game/GameManager.hpp"
#include "platform/core/Errors.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/spline/Spline.hpp"
#include "platform/storage/DurableFile.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

using namespace Engine;

namespace {

// Far past any track: the rails stop at some tens of thousands of units, and measuring along a curve
// stretched millions of times longer than a level takes the checks seconds for nothing.
constexpr float FarthestNode = 100000;

/// The first curve node of the level lying farther from its origin than any track goes.
std::optional<LevelProblem> FarNode(const GameObject& level)
{
    for (const Spline* curve : level.GetComponentsInChildren<Spline>(true)) {
        for (std::size_t i = 0; i < curve->nodes.size(); ++i) {
            const Vector3& node = curve->nodes[i];
            const std::pair<char, float> axes[] = {{'x', node.x}, {'y', node.y}, {'z', node.z}};
            for (const auto& [axis, value] : axes) {
                // The test is a negated <= so that NaN, which compares false with everything, is
                // caught as well. The limit applies to one axis at a time: 100000 passes, while
                // 100001 and -100001 are reported.
                if (!(std::abs(value) <= FarthestNode)) {
                    return LevelProblem{LevelPath(curve->gameObject()), "Spline", fmt::format("nodes[{}]", i),
                                        fmt::format("{} {:g} is farther out than any track goes: nodes lie "
                                                    "within {:g} of the level's origin",
                                                    axis, value, FarthestNode)};
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

GameObject& ReadLevelFile(const std::filesystem::path& file)
{
    const std::string name = file.string();
    std::string text;
    try {
        text = DurableFile::Read(file, Resources::MaxFileSize);
    } catch (const FileError& failure) {
        // Turned into a FormatError so that a missing file and a malformed one reach the caller
        // the same way.
        throw FormatError(fmt::format("Template file '{}': cannot be read: {}", name, failure.Reason()));
    }
    GameObject& level = *SceneFile::Read(name, text, SceneManager::Templates(), SceneFileKind::Template,
                                         SceneManager::TemplateLoader())
                             .front();
    // The problem holds copied strings, so its path is still usable once the template it names has
    // been destroyed.
    if (const std::optional<LevelProblem> far = FarNode(level)) {
        DestroyImmediate(&level);
        throw FormatError(ProblemLine(fmt::format("Template file '{}'", name), *far));
    }
    return level;
}

GameObject& BuildInSceneZero(GameObject& level)
{
    if (SceneManager::SceneList().empty() && !SceneManager::LoadSceneList()) {
        throw FormatError("Scene list 'scenes/scenes.json' does not load: no scene 0 to play the level in");
    }
    std::string sceneFile = SceneManager::SceneList().front();
    // A list entry may leave out its extension: "scenes/main" is read as "scenes/main.json".
    if (std::filesystem::path(sceneFile).extension().empty()) {
        sceneFile += ".json";
    }
    // Scene 0 is first loaded into a staging scene, which leaves room to replace the manager's
    // levels before its objects enter the live scene.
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
    // The reference is taken before the move, which leaves the pointer empty.
    Scene& scene = *live;
    Runtime::Current().SetActiveScene(std::move(live));
    scene.MoveHere(roots);
    // The built level is recognised as the first root that did not come from the scene file.
    for (Transform* root : scene.Roots()) {
        if (std::find(roots.begin(), roots.end(), &root->gameObject()) == roots.end()) {
            return root->gameObject();
        }
    }
    throw FormatError(fmt::format("Scene file '{}': the GameManager built no level", sceneFile));
}

GameObject& BuildAlone(GameObject& level)
{
    // The new scene has to be active before Instantiate, which puts the copy there.
    Runtime::Current().SetActiveScene(std::make_unique<Scene>("Preview", true));
    return Instantiate(level, level.transform().Position(), level.transform().Rotation());
}
