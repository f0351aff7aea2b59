// LevelLook: dresses the level the scene's GameManager built in the look of its group: templates
// 1..levelsPerLook take the first of `looks`, the next levelsPerLook the second, and so on, starting over
// after the last. On its first frame, before anything is drawn, it sets the scene's Sky (adding one to its
// own object), places the look's scenery beside the track under the level's root ("LookScenery"), and
// recolours the materials the look names on every renderer of the scene, through copies made once per
// look and material in each runtime; the shared materials themselves never change. The runtime keeps each
// look's settings once read, and the scenery of the look last shown: a scene load takes it back
// (CopyPool), and the next level of that look places those same copies again. A look that does not
// load leaves the level as it was, with one error line (LookSettings). In a process that never draws
// (Application::DrawsFrames) it places only scenery with a collider and recolours nothing.
#pragma once

#include "game/LookSettings.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/Reflect.hpp"
#include "platform/spline/Spline.hpp"

#include <optional>
#include <string>
#include <vector>

class LevelLook : public Engine::Behaviour {
public:
    /// Settings assets in group order ("settings/looks/Meadow.json").
    std::vector<Engine::ResourceName> looks;
    int levelsPerLook = 5;

    template <class V> void Reflect(V& v)
    {
        v("looks", looks);
        v("levelsPerLook", levelsPerLook);
        v.Transient("applied", applied_);
    }

    /// The look of template `templateIndex`, or nothing without looks.
    std::optional<std::string> LookFor(int templateIndex) const;
    /// The look applied on the first frame, once applied.
    const std::optional<std::string>& Applied() const { return applied_; }

protected:
    void Start() override;

private:
    /// The holder of the scenery placed, if any.
    Engine::Transform* PlaceScenery(const std::string& lookName, const LookSettings& look,
                                    const Engine::Spline& curve, int templateIndex);
    /// Every renderer of the scene but those of the scenery kept from an earlier level.
    void Recolour(const std::string& lookName, const LookSettings& look, const Engine::Transform* scenery);

    std::optional<std::string> applied_;
};
