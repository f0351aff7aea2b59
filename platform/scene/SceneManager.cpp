#include "platform/scene/SceneManager.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/Instantiate.hpp"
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
    // Roots handed to scene files that only refer to the template, its content not read yet.
    std::map<const GameObject*, std::string> unread;
    // Templates being read right now, to refuse one that includes itself.
    std::vector<std::string> loading;

    /// A scene file as read: reloading the same text from the same assets copies these roots instead of
    /// reading it again, since what the reading looked up is kept by name (resources, and templates as
    /// long as their roots stand).
    struct KeptScene {
        std::string text;
        std::filesystem::path assets;
        std::unique_ptr<Scene> storage;
        std::vector<Ref<GameObject>> roots;
        std::vector<Ref<GameObject>> templates;
    };
    std::map<std::string, KeptScene, std::less<>> kept;
    std::vector<std::weak_ptr<const UnloadListener>> unloadListeners;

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
            roots = ReadScene(file, staging);
        } catch (const FormatError& error) {
            Log::Error(error.what());
            return false;
        }
        TellUnloading(Runtime::Current().ActiveScene());
        auto scene = std::make_unique<Scene>(std::filesystem::path(file).stem().string(), true);
        scene->SetBuildIndex(index);
        Scene& live = *scene;
        Runtime::Current().SetActiveScene(std::move(scene));
        live.MoveHere(roots);
        return true;
    }

    void TellUnloading(Scene& leaving)
    {
        std::erase_if(unloadListeners, [](const auto& listener) { return listener.expired(); });
        // A listener may add another: walk a snapshot.
        const auto listeners = unloadListeners;
        for (const auto& weak : listeners) {
            if (const auto listener = weak.lock()) {
                (*listener)(leaving);
            }
        }
    }

    /// The scene file's roots, built into `staging`: a copy of the kept reading while the file still reads
    /// the same, else a fresh reading, kept for the next time. Throws the file's FormatError.
    std::vector<GameObject*> ReadScene(const std::string& file, Scene& staging)
    {
        std::string text = SceneFile::LoadText(file, SceneFileKind::Scene);
        std::filesystem::path assets = Resources::AssetsDirectory();
        const auto found = kept.find(file);
        if (found == kept.end() || !StillGood(found->second, text, assets)) {
            kept.erase(file);
            KeptScene reading;
            reading.storage = std::make_unique<Scene>(file, false);
            const auto noting = [&](SceneFile::TemplateLoader loader) {
                return [&reading, loader = std::move(loader)](std::string_view name) {
                    SceneFile::TemplateLookup lookup = loader(name);
                    if (lookup.root) {
                        reading.templates.emplace_back(*lookup.root);
                    }
                    return lookup;
                };
            };
            for (GameObject* root : SceneFile::Read(file, text, *reading.storage, SceneFileKind::Scene,
                                                    noting(Loader()), noting(Referrer()))) {
                reading.roots.emplace_back(*root);
            }
            reading.text = std::move(text);
            reading.assets = std::move(assets);
            return Copied(kept.insert_or_assign(file, std::move(reading)).first->second, staging);
        }
        return Copied(found->second, staging);
    }

    bool StillGood(const KeptScene& reading, const std::string& text,
                   const std::filesystem::path& assets) const
    {
        const auto standing = [](const std::vector<Ref<GameObject>>& objects) {
            return std::all_of(objects.begin(), objects.end(),
                               [](const Ref<GameObject>& object) { return static_cast<bool>(object); });
        };
        return reading.text == text && reading.assets == assets && standing(reading.roots) &&
               standing(reading.templates);
    }

    static std::vector<GameObject*> Copied(const KeptScene& reading, Scene& staging)
    {
        std::vector<GameObject*> originals;
        originals.reserve(reading.roots.size());
        for (const Ref<GameObject>& root : reading.roots) {
            originals.push_back(root.Get());
        }
        return DuplicateAll(originals, staging);
    }

    SceneFile::TemplateLoader Loader()
    {
        return [this](std::string_view name) { return Template(name); };
    }

    SceneFile::TemplateLoader Referrer()
    {
        return [this](std::string_view name) { return Referred(name); };
    }

    /// A root for a scene file that only refers to the template: the loaded one, else one whose content
    /// is read on first instantiation, so a scene's start does not grow with the templates it names. A
    /// file that is absent or refused is still why there is none.
    SceneFile::TemplateLookup Referred(std::string_view name)
    {
        RefuseIncluded(name);
        if (const auto found = loaded.find(name); found != loaded.end() && found->second) {
            return {found->second.Get(), {}};
        }
        if (std::string why; SceneFormat::CheckFile(FileNameOf(name), &why) != SceneFormat::FileCheck::File) {
            return {nullptr, why};
        }
        GameObject& root =
            templates.CreateGameObject(std::filesystem::path(std::string(name)).stem().string());
        loaded.insert_or_assign(std::string(name), Ref<GameObject>(root));
        unread.emplace(&root, name);
        return {&root, {}};
    }

    /// Reads the content of a root handed out by Referred, if it is one; throws the file's FormatError.
    void Read(const GameObject& root)
    {
        const auto found = unread.find(&root);
        if (found == unread.end()) {
            return;
        }
        const std::string name = found->second;
        GameObject& target = const_cast<GameObject&>(root);
        Scene staging("Template", false);
        GameObject& read = *Build(name, staging);
        CopyOnto(read, target);
        unread.erase(&root);
    }

    /// The template's root, or why there is none; throws the template file's FormatError.
    SceneFile::TemplateLookup Template(std::string_view name)
    {
        if (const auto found = loaded.find(name); found != loaded.end() && found->second) {
            Read(*found->second);
            return {found->second.Get(), {}};
        }
        RefuseIncluded(name);
        if (std::string why; SceneFormat::CheckFile(FileNameOf(name), &why) != SceneFormat::FileCheck::File) {
            return {nullptr, why};
        }
        GameObject* root = Build(name, templates);
        loaded.insert_or_assign(std::string(name), Ref<GameObject>(root));
        return {root, {}};
    }

    void RefuseIncluded(std::string_view name) const
    {
        if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
            throw FormatError(
                fmt::format("Template file '{}': the template '{}' includes itself", FileNameOf(name), name));
        }
    }

    /// Reads the template file into `into` and gives its root; throws the file's FormatError.
    GameObject* Build(std::string_view name, Scene& into)
    {
        RefuseIncluded(name);
        loading.emplace_back(name);
        struct Done {
            std::vector<std::string>& loading;
            ~Done() { loading.pop_back(); }
        } done{loading};
        return SceneFile::Load(FileNameOf(name), into, SceneFileKind::Template, Loader(), Referrer()).front();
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

void SceneManager::AddUnloadListener(std::weak_ptr<const UnloadListener> listener)
{
    Current().unloadListeners.push_back(std::move(listener));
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

void SceneManager::LoadContent(const GameObject& root)
{
    Current().Read(root);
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
