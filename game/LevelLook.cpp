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
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneManager.hpp"

#include <map>
#include <random>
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
    const std::optional<LookSettings> look = LookSettings::Load(*name);
    if (!look) {
        return;
    }
    Sky* sky = GetComponent<Sky>();
    (sky ? *sky : gameObject().AddComponent<Sky>()).SetColors(look->sky);
    // The curve the runner rides is the first one in the scene, as the runner finds it.
    if (const Spline* curve = scene.FindFirstObjectByType<Spline>()) {
        PlaceScenery(*look, *curve, templateIndex);
    }
    // After the scenery, so that its own materials take the look too. Colours are for the eye alone.
    if (Application::DrawsFrames()) {
        Recolour(*name, *look);
    }
    applied_ = *name;
}

void LevelLook::PlaceScenery(const LookSettings& look, const Spline& curve, int templateIndex)
{
    if (look.scenery.empty()) {
        return;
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
    for (const LookSettings::Scenery& piece : look.scenery) {
        const GameObject* original = SceneManager::LoadTemplate(piece.templateName);
        if (original == nullptr) {
            continue;
        }
        // Where nothing is drawn, only scenery a collider makes solid is placed; the draws are made all
        // the same, so what is placed stands where it would.
        const bool placed = Application::DrawsFrames() || original->GetComponentInChildren<Collider>(true);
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
                GameObject& copy =
                    Instantiate(*original, position, Quaternion::Euler(0, degrees, 0), &holder.transform());
                copy.transform().SetLocalScale(original->transform().LocalScale() * scale);
            }
        }
    }
}

void LevelLook::Recolour(const std::string& lookName, const LookSettings& look)
{
    if (look.materials.empty()) {
        return;
    }
    auto& copies = Runtime::Current().GetService<LookMaterials>();
    for (Transform* root : Runtime::Current().ActiveScene().Roots()) {
        for (Renderer* renderer : root->gameObject().GetComponentsInChildren<Renderer>(true)) {
            for (Ref<Material>& slot : renderer->sharedMaterials) {
                const Material* source = slot.Get();
                if (source == nullptr) {
                    continue;
                }
                for (const LookSettings::Recolour& recolour : look.materials) {
                    if (recolour.material == source->Name()) {
                        slot = &copies.For(lookName, *source, recolour);
                        break;
                    }
                }
            }
        }
    }
}
