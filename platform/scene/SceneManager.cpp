#include "platform/scene/SceneManager.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneFileFormat.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace Engine {
namespace {

// Names in lists and references may leave out the ".json" of the file.
std::string FileNameOf(std::string_view name)
{
    std::string file(name);
    if (std::filesystem::path(file).extension().empty()) {
        file += ".json";
    }
    return file;
}

} // namespace

struct SceneManager::State final : Service {
    std::vector<std::string> sceneList;
    int pending = -1;
    int hook = 0;
    Scene templates{"Templates", false};
    std::map<std::string, Ref<GameObject>, std::less<>> loaded;
    // Templates being read right now, to refuse one that includes itself.
    std::vector<std::string> loading;

    void RunPending()
    {
        if (pending >= 0) {
            const int index = std::exchange(pending, -1);
            LoadNow(index);
        }
    }

    bool InList(int index) const
    {
        if (index >= 0 && index < static_cast<int>(sceneList.size())) {
            return true;
        }
        Log::Error(fmt::format("Scene {} is not in the scene list ({} scenes): nothing loaded.", index,
                               sceneList.size()));
        return false;
    }

    bool LoadNow(int index)
    {
        if (!InList(index)) {
            return false;
        }
        const std::string file = FileNameOf(sceneList[static_cast<std::size_t>(index)]);
        Scene staging(file, false);
        std::vector<GameObject*> roots;
        try {
            roots = SceneFile::Load(file, staging, SceneFileKind::Scene, Loader());
        } catch (const FormatError& error) {
            Log::Error(error.what());
            return false;
        }
        auto scene = std::make_unique<Scene>(std::filesystem::path(file).stem().string(), true);
        scene->SetBuildIndex(index);
        Scene& live = *scene;
        Runtime::Current().SetActiveScene(std::move(scene));
        live.MoveHere(roots);
        return true;
    }

    SceneFile::TemplateLoader Loader()
    {
        return [this](std::string_view name) { return Template(name); };
    }

    /// The template's root, or why there is none; throws the template file's FormatError.
    SceneFile::TemplateLookup Template(std::string_view name)
    {
        if (const auto found = loaded.find(name); found != loaded.end() && found->second) {
            return {found->second.Get(), {}};
        }
        const std::string file = FileNameOf(name);
        if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
            throw FormatError(
                fmt::format("Template file '{}': the template '{}' includes itself", file, name));
        }
        if (std::string why; SceneFormat::CheckFile(file, &why) != SceneFormat::FileCheck::File) {
            return {nullptr, why};
        }
        loading.emplace_back(name);
        struct Done {
            std::vector<std::string>& loading;
            ~Done() { loading.pop_back(); }
        } done{loading};
        GameObject* root = SceneFile::Load(file, templates, SceneFileKind::Template, Loader()).front();
        loaded.insert_or_assign(std::string(name), Ref<GameObject>(root));
        return {root, {}};
    }
};

SceneManager::State& SceneManager::Current()
{
    return Runtime::Current().GetService<State>();
}

void SceneManager::SetSceneList(std::vector<std::string> fileNames)
{
    Current().sceneList = std::move(fileNames);
}

bool SceneManager::LoadSceneList(std::string_view resourceName)
{
    const std::string head = fmt::format("Scene list '{}'", resourceName);
    std::string why;
    switch (SceneFormat::CheckFile(resourceName, &why)) {
    case SceneFormat::FileCheck::File:
        break;
    case SceneFormat::FileCheck::Missing:
        Log::Error(head + ": file not found in the assets");
        return false;
    case SceneFormat::FileCheck::Unusable:
        Log::Error(head + ": " + why);
        return false;
    }
    const std::optional<std::string> text = Resources::LoadText(resourceName);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.value_or(""));
    } catch (const nlohmann::json::exception& error) {
        Log::Error(fmt::format("{}: not valid JSON: {}", head, error.what()));
        return false;
    }
    const auto scenes = document.is_object() ? document.find("scenes") : document.end();
    if (!document.is_object() || document.size() != 1 || scenes == document.end() || !scenes->is_array() ||
        !std::all_of(scenes->begin(), scenes->end(), [](const auto& name) { return name.is_string(); })) {
        Log::Error(head + ": expected {\"scenes\": [\"scenes/Main.json\", ...]}");
        return false;
    }
    SetSceneList(scenes->get<std::vector<std::string>>());
    return true;
}

const std::vector<std::string>& SceneManager::SceneList()
{
    return Current().sceneList;
}

int SceneManager::SceneCount()
{
    return static_cast<int>(Current().sceneList.size());
}

void SceneManager::LoadScene(int index)
{
    State& state = Current();
    if (!state.InList(index)) {
        return;
    }
    state.pending = index;
    if (state.hook == 0) {
        // The end of the frame: no step is walking the old scene's objects any more.
        state.hook =
            Runtime::Current().AddHook(LoopPhase::EndOfFrame, [self = &state] { self->RunPending(); });
    }
}

bool SceneManager::LoadSceneNow(int index)
{
    return Current().LoadNow(index);
}

int SceneManager::ActiveSceneIndex()
{
    return Runtime::Current().ActiveScene().BuildIndex();
}

GameObject* SceneManager::LoadTemplate(std::string_view name)
{
    try {
        const SceneFile::TemplateLookup found = Current().Template(name);
        if (found.root) {
            return found.root;
        }
        Log::Error(fmt::format("Template file '{}': {}", FileNameOf(name),
                               found.problem.empty() ? "file not found in the assets" : found.problem));
    } catch (const FormatError& error) {
        Log::Error(error.what());
    }
    return nullptr;
}

SceneFile::TemplateLoader SceneManager::TemplateLoader()
{
    return Current().Loader();
}

std::optional<std::string> SceneManager::TemplateNameOf(const GameObject& root)
{
    for (const auto& [name, loaded] : Current().loaded) {
        if (loaded.Get() == &root) {
            return name;
        }
    }
    return std::nullopt;
}

Scene& SceneManager::Templates()
{
    return Current().templates;
}

} // namespace Engine
