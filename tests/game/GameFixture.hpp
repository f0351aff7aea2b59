// A small level built in code for the game's unit tests: a straight 100-unit curve, a runner with two
// legs (triggers, sparks, the shipped legs controller) and a finish line, built as a template and
// instantiated by a GameManager as the game does. Haptics and analytics are recorded; the clock is the
// test's own.
#pragma once

#include "game/FinishLine.hpp"
#include "game/GameManager.hpp"
#include "game/LegCollision.hpp"
#include "game/Player.hpp"
#include "game/Shape.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/ResourceTypes.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/services/HapticsRecorder.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/RuntimeFixture.hpp"

// Builds a level template in a separate storage scene, then a small scene around a GameManager
// that plays it. Template() makes the level once and AddGate() hangs gates on it; Build() then
// hands it to the manager and moves that into the active scene. Pieces must therefore be added
// before Build(), because the level being played is made from the template at that moment. After
// Build() the tests reach the running level through `player`, the end panels through `won` and
// `lost`, and the effects through the two recorders.
class GameTest : public RuntimeTest {
protected:
    GameTest()
    {
        // Needed before Template(), which loads the legs controller from this directory.
        Engine::Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
        // A level counter or other value left by an earlier test would otherwise carry over into
        // this one.
        Engine::StoredSettings::DeleteAll();
    }

    // The child is created in its parent's scene, so pieces of the template stay in storage. `at`
    // is relative to the parent: SetParent with false keeps local values, and the position is set
    // after it.
    Engine::GameObject& Child(Engine::GameObject& parent, const char* name, Engine::Vector3 at = {})
    {
        auto& object = parent.GetScene().CreateGameObject(name);
        object.transform().SetParent(&parent.transform(), false);
        object.transform().SetLocalPosition(at);
        return object;
    }

    /// The level template, in storage; tests may add pieces before Build().
    Engine::GameObject& Template()
    {
        // Later calls return the same level, so gates added one by one and the final Build() share
        // one template.
        if (template_) {
            return *template_;
        }
        using namespace Engine;
        GameObject& level = storage.CreateGameObject("Level");
        GameObject& track = Child(level, "Track");
        // Nodes at z 0, 50 and 100 on a straight line, so a distance along the curve equals the z
        // coordinate.
        track.AddComponent<Spline>().nodes = {{0, 0, 0}, {0, 0, 50}, {0, 0, 100}};
        GameObject& runner = Child(level, "Runner");
        GameObject& model = Child(runner, "Model", {0, 1, 0});
        auto& animator = model.AddComponent<Animator>();
        // Load() returns the general resource type; the cast holds because the typeid passed to it
        // names the same class.
        animator.controller = &static_cast<AnimatorController&>(
            ResourceTypes::Load(typeid(AnimatorController), "animations/Legs.json"));
        auto& runnerPlayer = runner.AddComponent<Player>();
        runnerPlayer.animator = &animator;
        // Side 0 is the left leg at x -0.15, side 1 the right at 0.15. legId equals the leg's
        // index in legsData because both follow this loop's order.
        for (int side = 0; side < 2; ++side) {
            GameObject& leg =
                Child(model, side == 0 ? "LegLeft" : "LegRight", {side == 0 ? -0.15f : 0.15f, 0, 0});
            // The model stands at height 1 and the foot hangs 0.9 below, at 0.1. With a radius of
            // 0.1 the sphere just reaches the runner's origin height.
            GameObject& foot = Child(leg, "Foot", {0, -0.9f, 0});
            auto& sphere = foot.AddComponent<SphereCollider>();
            sphere.SetIsTrigger(true);
            sphere.SetRadius(0.1f);
            foot.AddComponent<LegCollision>().legId = side;
            auto& sparks = Child(foot, "Sparks").AddComponent<ParticleSystem>();
            runnerPlayer.legsData.push_back({&sphere, &sparks, {}});
        }
        runnerPlayer.dragSensitivity = 2;
        runnerPlayer.offset = 1;
        runnerPlayer.moveSpeed = 10;
        runnerPlayer.acceleration = 1;
        runnerPlayer.getBackStrength = -5;
        // Five units before the curve's end at 100, so there is still track behind the line.
        Child(level, "Finish", {0, 0, 95}).AddComponent<FinishLine>();
        template_ = &level;
        return level;
    }

    /// A gate of the shipped shape: root tagged "Shape", a panel with the collider, a figure, a pipe.
    Shape& AddGate(float z, int type)
    {
        using namespace Engine;
        // Template() creates the level if this is the first piece, so a test may start with
        // AddGate(). On the straight curve z is also the gate's distance along the track.
        GameObject& gate = Child(Template(), "Gate", {0, 0, z});
        gate.SetTag("Shape");
        GameObject& panel = Child(gate, "Panel", {0, 1.25f, 0});
        auto& box = panel.AddComponent<BoxCollider>();
        box.SetIsTrigger(true);
        // Centred on the panel at height 1.25, a box 2.5 tall spans heights 0 to 2.5, where the
        // pipe lies. It reaches 0.15 before and behind the gate's z.
        box.SetSize({3.4f, 2.5f, 0.3f});
        // Three new materials for each gate, so a colour changed on one gate or part does not show
        // on another.
        Material& panelMaterial = Material::Create();
        Material& figureMaterial = Material::Create();
        Material& pipeMaterial = Material::Create();
        panel.AddComponent<MeshRenderer>().sharedMaterials = {&panelMaterial};
        GameObject& figure = Child(panel, "Figure");
        figure.transform().SetLocalScale({1, 2, 1});
        figure.AddComponent<MeshRenderer>().sharedMaterials = {&figureMaterial};
        GameObject& pipe = Child(gate, "Pipe", {0, 2.5f, 0});
        pipe.transform().SetLocalScale({0.2f, 1.7f, 0.2f});
        pipe.AddComponent<MeshRenderer>().sharedMaterials = {&pipeMaterial};
        Shape& shape = gate.AddComponent<Shape>();
        shape.type = type;
        shape.shape = &figure.transform();
        shape.pipe = &pipe.transform();
        return shape;
    }

    /// The scene: the input panel with its start trigger, the two end panels, and the manager that builds
    /// the level from the template on creation.
    void Build()
    {
        using namespace Engine;
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        GameObject& panelObject = GameObject::Create("InputPanel");
        panelObject.transform().SetParent(&canvas.transform(), false);
        panelObject.AddComponent<RectTransform>().StretchToParent();
        panelObject.AddComponent<Image>();
        panelObject.AddComponent<Kelvane::InputPanel>();
        auto& trigger = panelObject.AddComponent<EventTrigger>();
        won = &GameObject::Create("WonPanel");
        lost = &GameObject::Create("LostPanel");
        won->SetActive(false);
        lost->SetActive(false);

        // Created in storage so that the levels and panels can be filled in before the manager
        // comes to life in the active scene.
        GameObject& holder = storage.CreateGameObject("GameManager");
        GameManager& manager = holder.AddComponent<GameManager>();
        manager.levels = {&Template()};
        manager.wonPanel = won;
        manager.lostPanel = lost;
        EventTrigger::Entry start;
        start.eventID = EventTriggerType::PointerDown;
        trigger.triggers.push_back(std::move(start));
        // From here the manager is live and has built its level, so Instance() and its player can
        // be used below.
        scene().MoveHere(holder);
        // The listener needs the live instance as its target, so it is added after the move, to
        // the entry pushed before it. The method is bound by name.
        trigger.triggers[0].callback.AddPersistentListener(Ref<Object>(GameManager::Instance()), "StartGame");
        // This is the runner of the level that was built, not the one inside the template.
        player = GameManager::Instance().player.Get();
        Frames(1);
    }

    // Members of this class are destroyed before the base fixture, so the templates go first. The
    // four pointers below own nothing: template_ is null until the first Template(), the others
    // until Build().
    Engine::Scene storage{"Templates", false};
    Engine::GameObject* template_ = nullptr;
    Engine::GameObject* won = nullptr;
    Engine::GameObject* lost = nullptr;
    Player* player = nullptr;
    Engine::HapticsRecorder haptics;
    Engine::AnalyticsRecorder analytics;
};
