/*
 * Turns panel events into changes to scene objects, engine time and stored settings, then writes
 * the outcome into the labels. Opening and closing both go through ChangeTimeScaleInteractivity,
 * which attaches or detaches OnTimeScaleValueChanged as the slider's listener. The gizmo state
 * lives in gizmosVisibility; ChangeGizmoVisibility applies a flag to the objects and leaves that
 * field alone.
 */
#include "debug/DebugManager.hpp"

#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <cmath>

SPLITRAIL_COMPONENT(DebugManager)

namespace {

/// A number with one decimal, halves rounded away from zero; never "-0.0".
std::string OneDecimal(float value)
{
    // Rounding comes before formatting because fmt sends exact ties to the even digit: 0.25
    // becomes 0.3 here, not 0.2.
    const double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
    return fmt::format("{:.1f}", rounded == 0 ? 0.0 : rounded);
}

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        // Only ASCII letters change; other bytes pass through whatever the locale.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace

void DebugManager::UpdateLastActionText(const std::string& lastAction)
{
    // This label is optional, so the operations also work without it.
    if (!lastActionText) {
        return;
    }
    lastActionText->text = "Last Action\n" + lastAction;
}

void DebugManager::OpenDebugMenu()
{
    debugPanel->SetActive(true);
    // A direct ChangeGizmoVisibility call may have left the objects out of step with the stored
    // state.
    ChangeGizmoVisibility(gizmosVisibility == DebugState::On);
    ChangeTimeScaleInteractivity(true);
    UpdateLastActionText("Debug Panel Opened");
}

void DebugManager::CloseDebugMenu()
{
    debugPanel->SetActive(false);
    ChangeTimeScaleInteractivity(false);
    UpdateLastActionText("Debug Panel Closed");
}

void DebugManager::ChangeGizmoVisibility(bool visibility)
{
    for (const Engine::Ref<Engine::GameObject>& entry : gizmoObjects) {
        if (Engine::GameObject* object = entry.Get()) {
            object->SetActive(visibility);
        }
    }
}

void DebugManager::ChangeTimeScaleInteractivity(bool interactable)
{
    Engine::Slider* slider = timeScaleSlider.Get();
    if (slider == nullptr) {
        return;
    }
    slider->interactable = interactable;
    // Built from the same object and method in both cases, so removal names the listener that was
    // added.
    const Engine::SceneEvent<float>::Listener handler(this, &DebugManager::OnTimeScaleValueChanged);
    if (interactable) {
        slider->onValueChanged.AddListener(handler);
    } else {
        slider->onValueChanged.RemoveListener(handler);
    }
}

void DebugManager::ToggleGizmosVisibility()
{
    gizmosVisibility = gizmosVisibility == DebugState::On ? DebugState::Off : DebugState::On;
    gizmosText->text = "Gizmos\n" + UpperCase(ToString(gizmosVisibility));
    // Listeners run after the state has flipped but before the gizmo objects are switched.
    onGizmosVisibilityChange.Invoke(gizmosVisibility);
    ChangeGizmoVisibility(gizmosVisibility == DebugState::On);
    UpdateLastActionText("Toggle Gizmos Visibility to <b>" + std::string(ToString(gizmosVisibility)) +
                         "</b>");
}

void DebugManager::ResetSavedData()
{
    Engine::StoredSettings::DeleteAll();
    // Raised after the deletion, so listeners that reread the settings no longer find the old
    // values.
    onDataReset.Invoke();
    UpdateLastActionText("Reset saved data");
}

void DebugManager::OnTimeScaleValueChanged(float value)
{
    // Negative (and not-a-number) values become 0; there is no upper bound.
    const float scale = value > 0 ? value : 0.0f;
    // The engine gets the unrounded scale: 1.25 is applied as is but shown as "1.3".
    Engine::Time::SetTimeScale(scale);
    const std::string shown = OneDecimal(scale);
    timeScaleText->text = "Current Time Scale : " + shown;
    UpdateLastActionText("Time Scale set to : " + shown);
}

void DebugManager::ResetTimeScale()
{
    Engine::Time::SetTimeScale(1);
    timeScaleSlider->SetValue(1);
    timeScaleText->text = "Current Time Scale : 1.0";
    // Written last, so it replaces any "set to" message left by the slider's handler.
    UpdateLastActionText("Time Scale reset to : 1.0");
}

void DebugManager::SetCurrentLevelName(const std::string& levelName)
{
    levelNameText->text = levelName;
}
