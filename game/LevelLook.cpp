#include "game/LevelLook.hpp"

#include "game/GameManager.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Sky.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/CopyPool.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <typeinfo>
#include <utility>

using namespace Engine;

SPLITRAIL_COMPONENT(LevelLook)

namespace {

// Where a level has no object named "Ground", scenery stands this low (the levels' ground plane).
constexpr float DefaultGroundHeight = -12;

/// The recoloured copies of materials, one per look and material name in a runtime, so that levels that
/// share a look share its materials and a scene load makes none anew.
class LookMaterials final : public Service {
public:
    Material& For(const std::string& lookName, const Material& source, const LookSettings::Recolour& recolour)
    {
        Ref<Material>& kept = copies_[{lookName, recolour.material}];
        if (!kept) {
            Material& copy = Material::Create(source);
            for (const auto& [property, colour] : recolour.colors) {
                copy.SetColor(property, colour);
            }
            kept = &copy;
        }
        return *kept;
    }

private:
    std::map<std::pair<std::string, std::string>, Ref<Material>> copies_;
};

/// What a runtime keeps of the looks from one level to the next, so that a level's first frame builds
/// nothing its look has built before: each look's settings as read (once a runtime, as templates are), and
/// the scenery of the look last shown, in pools that take it back when the level's scene unloads.
class LookKeep final : public Service {
public:
    /// The look's settings; nullptr, after LookSettings' error line, when they do not load.
    const LookSettings* Settings(const std::string& name)
    {
        if (std::filesystem::path assets = Resources::AssetsDirectory(); assets != assets_) {
            settings_.clear();
            assets_ = std::move(assets);
        }
        auto found = settings_.find(name);
        if (found == settings_.end()) {
            std::optional<LookSettings> look = LookSettings::Load(name);
            if (!look) {
                return nullptr;
            }
            found = settings_.emplace(name, std::move(*look)).first;
        }
        return &found->second;
    }

    /// The copies of the look's scenery entry `entry` (of `original`); another look's copies are freed
    /// first, as are those made where frames were drawn when now they are not, or the other way round.
    CopyPool& Pool(const std::string& lookName, std::size_t entry, GameObject& original)
    {
        const bool drawn = Application::DrawsFrames();
        if (lookName != poolLook_ || drawn != poolDrawn_) {
            pools_.clear();
            poolLook_ = lookName;
            poolDrawn_ = drawn;
        }
        if (pools_.size() <= entry) {
            pools_.resize(entry + 1);
        }
        auto& [copied, pool] = pools_[entry];
        if (!pool || copied != &original) {
            pool = std::make_unique<CopyPool>(original);
            copied = &original;
        }
        return *pool;
    }

    // Room kept from one level to the next, so that a level like one before it allocates nothing here.
    std::vector<CopyPool::Pose> poses;
    std::vector<float> scales;
    /// Copies made anew this level, which the look has not recoloured yet.
    std::vector<GameObject*> fresh;
    /// Component types met while recolouring, and whether each is a renderer.
    std::vector<std::pair<const std::type_info*, bool>> renderTypes;
    /// This level's recolouring so far: a shared material and the copy it takes (nullptr: none).
    std::vector<std::pair<const Material*, Material*>> recoloured;

private:
    std::filesystem::path assets_;
    std::map<std::string, LookSettings, std::less<>> settings_;
    std::string poolLook_;
    bool poolDrawn_ = false;
    std::vector<std::pair<const GameObject*, std::unique_ptr<CopyPool>>> pools_;
};

// Whether the component draws, its type looked up among those met before: the class-tree walk of a cast
// once per type, not once per component of the scene.
bool IsRenderer(std::vector<std::pair<const std::type_info*, bool>>& types, Component& component)
{
    const std::type_info* type = &typeid(component);
    for (const auto& [known, renderer] : types) {
        if (known == type) {
            return renderer;
        }
    }
    const bool renderer = dynamic_cast<Renderer*>(&component) != nullptr;
    types.emplace_back(type, renderer);
    return renderer;
}

const GameObject* FindNamed(const GameObject& object, std::string_view name)
{
    if (object.Name() == name) {
        return &object;
    }
    const Transform& transform = object.transform();
    for (int i = 0, count = transform.ChildCount(); i < count; ++i) {
        if (const GameObject* found = FindNamed(transform.GetChild(i).gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

std::optional<std::string> LevelLook::LookFor(int templateIndex) const
{
    if (looks.empty()) {
        return std::nullopt;
    }
    const int group = std::max(templateIndex, 0) / std::max(levelsPerLook, 1);
    return looks[static_cast<std::size_t>(group) % looks.size()].name;
}

void LevelLook::Start()
{
    Scene& scene = Runtime::Current().ActiveScene();
    const GameManager* manager = scene.FindFirstObjectByType<GameManager>();
    if (manager == nullptr || manager->BuiltTemplate() == nullptr) {
        return;
    }
    const int templateIndex =
        manager->BuiltProgress().TemplateIndex(static_cast<int>(manager->levels.size()));
    const std::optional<std::string> name = LookFor(templateIndex);
    if (!name) {
        return;
    }
    const LookSettings* look = Runtime::Current().GetService<LookKeep>().Settings(*name);
    if (look == nullptr) {
        return;
    }
    Sky* sky = GetComponent<Sky>();
    (sky ? *sky : gameObject().AddComponent<Sky>()).SetColors(look->sky);
    // The curve the runner rides is the first one in the scene, as the runner finds it.
    const Transform* scenery = nullptr;
    if (const Spline* curve = scene.FindFirstObjectByType<Spline>()) {
        scenery = PlaceScenery(*name, *look, *curve, templateIndex);
    }
    // After the scenery, so that its own materials take the look too. Colours are for the eye alone.
    if (Application::DrawsFrames()) {
        Recolour(*name, *look, scenery);
    }
    applied_ = *name;
}

Transform* LevelLook::PlaceScenery(const std::string& lookName, const LookSettings& look, const Spline& curve,
                                   int templateIndex)
{
    LookKeep& keep = Runtime::Current().GetService<LookKeep>();
    keep.fresh.clear();
    if (look.scenery.empty()) {
        return nullptr;
    }
    Transform& level = curve.transform().Root();
    const GameObject* ground = FindNamed(level.gameObject(), "Ground");
    const float groundHeight = ground ? ground->transform().Position().y : DefaultGroundHeight;
    GameObject& holder = GameObject::Create("LookScenery");
    holder.transform().SetParent(&level, false);

    const float length = curve.Length();
    // The same level always gets the same scenery.
    std::mt19937 random(static_cast<std::uint32_t>(templateIndex) * 7919u + 17u);
    std::uniform_real_distribution<float> unit(0, 1);
    for (std::size_t entry = 0; entry < look.scenery.size(); ++entry) {
        const LookSettings::Scenery& piece = look.scenery[entry];
        GameObject* original = SceneManager::LoadTemplate(piece.templateName);
        if (original == nullptr) {
            continue;
        }
        // Where nothing is drawn, only scenery a collider makes solid is placed; the draws are made all
        // the same, so what is placed stands where it would.
        const bool placed = Application::DrawsFrames() || original->GetComponentInChildren<Collider>(true);
        keep.poses.clear();
        keep.scales.clear();
        for (float distance = piece.spacing / 2; distance < length; distance += piece.spacing) {
            const SplineSample at = placed ? curve.Sample(distance) : SplineSample{};
            const Vector3 right = at.rotation * Vector3::Right();
            for (const float side : {-1.0f, 1.0f}) {
                const float away = piece.side.x + (piece.side.y - piece.side.x) * unit(random);
                const float along = (unit(random) - 0.5f) * piece.spacing * 0.6f;
                const float degrees = unit(random) * 360;
                const float scale = piece.scale.x + (piece.scale.y - piece.scale.x) * unit(random);
                if (!placed) {
                    continue;
                }
                Vector3 position =
                    at.location + right * (side * away) + (at.rotation * Vector3::Forward()) * along;
                position.y = groundHeight;
                keep.poses.push_back({position, Quaternion::Euler(0, degrees, 0)});
                keep.scales.push_back(scale);
            }
        }
        if (!placed) {
            continue;
        }
        CopyPool& pool = keep.Pool(lookName, entry, *original);
        const auto reused = static_cast<std::size_t>(pool.IdleCount());
        const std::span<GameObject* const> copies = pool.Place(keep.poses, holder.transform());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            copies[i]->transform().SetLocalScale(original->transform().LocalScale() * keep.scales[i]);
        }
        keep.fresh.insert(keep.fresh.end(),
                          copies.begin() + static_cast<std::ptrdiff_t>(std::min(reused, copies.size())),
                          copies.end());
    }
    return &holder.transform();
}

void LevelLook::Recolour(const std::string& lookName, const LookSettings& look, const Transform* scenery)
{
    if (look.materials.empty()) {
        return;
    }
    LookKeep& keep = Runtime::Current().GetService<LookKeep>();
    auto& copies = Runtime::Current().GetService<LookMaterials>();
    keep.recoloured.clear();
    const auto recolour = [&](Renderer& renderer) {
        for (Ref<Material>& slot : renderer.sharedMaterials) {
            const Material* source = slot.Get();
            if (source == nullptr) {
                continue;
            }
            auto done = std::find_if(keep.recoloured.begin(), keep.recoloured.end(),
                                     [&](const auto& pair) { return pair.first == source; });
            if (done == keep.recoloured.end()) {
                Material* copy = nullptr;
                for (const LookSettings::Recolour& colours : look.materials) {
                    if (colours.material == source->Name()) {
                        copy = &copies.For(lookName, *source, colours);
                        break;
                    }
                }
                done = keep.recoloured.insert(done, {source, copy});
            }
            if (done->second != nullptr) {
                slot = done->second;
            }
        }
    };
    // The scenery kept from an earlier level of this look has its colours already: only new copies take
    // them.
    const auto walk = [&](const auto& self, Transform& transform) -> void {
        if (&transform == scenery) {
            return;
        }
        for (const auto& component : transform.gameObject().Components()) {
            if (IsRenderer(keep.renderTypes, *component)) {
                recolour(static_cast<Renderer&>(*component));
            }
        }
        for (int i = 0, count = transform.ChildCount(); i < count; ++i) {
            self(self, transform.GetChild(i));
        }
    };
    for (Transform* root : Runtime::Current().ActiveScene().Roots()) {
        walk(walk, *root);
    }
    // Only this level's: without scenery placed now, the list is another level's.
    if (scenery != nullptr) {
        for (GameObject* copy : keep.fresh) {
            walk(walk, copy->transform());
        }
    }
    keep.fresh.clear();
}
