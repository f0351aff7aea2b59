/// @class DebugManager
/// DebugManager: drives the developer panel whose controls the scene wires to its operations: open and
/// close the panel, show or hide the gizmo objects, set the game's time scale from a slider (armed only
/// while the panel is open), reset it, clear every stored setting and show a level name. Each action
/// reports itself in the last-action label. Nothing runs on its own: all work happens in the operations.
/// The labels are rich-text labels; `debugPanel`, `gizmosText`, `timeScaleText`, `levelNameText` (and the
/// slider, for ResetTimeScale) are required scene references.
#pragma once

#include "debug/DebugState.hpp"
#include "kelvane/attributes/CustomHeaderAttribute.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/scene/SceneEvent.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"

#include <string>
#include <vector>

class DebugManager : public Engine::Behaviour {
public:
    /// The label that shows the gizmo state.
    Engine::Ref<Engine::Text> gizmosText;
    /// Whether the gizmos (frame-rate counter, value watcher) are shown.
    DebugState gizmosVisibility = DebugState::Off;
    /// Raised with the new state whenever the gizmos are switched.
    Engine::SceneEvent<DebugState> onGizmosVisibilityChange;
    /// Objects whose active flag follows the gizmo state (missing entries are skipped).
    std::vector<Engine::Ref<Engine::GameObject>> gizmoObjects;
    /// Raised after Reset saved data has deleted every stored setting.
    Engine::SceneEvent<> onDataReset;

    /// The fields and entry points the scene file and its events see.
    template <class V> void Reflect(V& v)
    {
        v("debugPanel", debugPanel);
        v("lastActionText", lastActionText);
        v("gizmosText", gizmosText);
        v("gizmosVisibility", gizmosVisibility);
        v("onGizmosVisibilityChange", onGizmosVisibilityChange);
        v("gizmoObjects", gizmoObjects);
        v("onDataReset", onDataReset);
        v("timeScaleText", timeScaleText);
        v("timeScaleSlider", timeScaleSlider);
        v("levelNameText", levelNameText);
        v.Method("OpenDebugMenu", &DebugManager::OpenDebugMenu);
        v.Method("CloseDebugMenu", &DebugManager::CloseDebugMenu);
        v.Method("ToggleGizmosVisibility", &DebugManager::ToggleGizmosVisibility);
        v.Method("ChangeGizmoVisibility", &DebugManager::ChangeGizmoVisibility);
        v.Method("ResetSavedData", &DebugManager::ResetSavedData);
        v.Method("OnTimeScaleValueChanged", &DebugManager::OnTimeScaleValueChanged);
        v.Method("ChangeTimeScaleInteractivity", &DebugManager::ChangeTimeScaleInteractivity);
        v.Method("ResetTimeScale", &DebugManager::ResetTimeScale);
        v.Method("SetCurrentLevelName", &DebugManager::SetCurrentLevelName);
    }

    /// The headers the editor shows above groups of fields.
    template <class V> static void Markers(V&& mark)
    {
        mark("debugPanel", Kelvane::CustomHeaderAttribute("Main Debug Properties"));
        mark("gizmosText", Kelvane::CustomHeaderAttribute("Gizmos Visibility"));
        mark("onDataReset", Kelvane::CustomHeaderAttribute("Data Reset"));
    }

    /// Shows the panel, brings the gizmo objects in line with the state and arms the slider.
    void OpenDebugMenu();
    /// Hides the panel and disarms the slider; gizmo objects and time scale stay as they are.
    void CloseDebugMenu();
    /// Switches the gizmos to the other state.
    void ToggleGizmosVisibility();
    /// Shows (true) or hides (false) the gizmos.
    void ChangeGizmoVisibility(bool visibility);
    /// Deletes every stored setting, the level counter among them.
    void ResetSavedData();
    /// Slider handler: a time scale of max(value, 0).
    void OnTimeScaleValueChanged(float value);
    /// Lets the time-scale slider take input, or not.
    void ChangeTimeScaleInteractivity(bool interactable);
    /// Sets the time scale back to 1 and the slider with it.
    void ResetTimeScale();
    /// Shows the level's name in the panel.
    void SetCurrentLevelName(const std::string& levelName);

private:
    void UpdateLastActionText(const std::string& lastAction);

    Engine::Ref<Engine::GameObject> debugPanel;
    Engine::Ref<Engine::Text> lastActionText;
    Engine::Ref<Engine::Text> timeScaleText;
    Engine::Ref<Engine::Slider> timeScaleSlider;
    Engine::Ref<Engine::Text> levelNameText;
};
