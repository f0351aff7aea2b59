/*
 * Drives the debug menu through its public methods and reads the effects from labels, scene
 * objects, the global time scale and the stored settings. Opening the menu attaches a listener to
 * the slider, and through it slider moves reach the time scale; closing detaches it again.
 * Toggling the gizmos and resetting the time scale work with the menu closed too. Operations leave
 * their message in the last-action label, so tests read that label straight after the call they
 * check.
 */
#include "debug/DebugManager.hpp"

#include "platform/loop/Time.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/SetField.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

// The members are references to objects created in the running scene, which owns them. They can be
// initialised here because the RuntimeTest base is constructed first, and the constructor body
// then wires them into the manager.
class DebugManagerTest : public RuntimeTest {
protected:
    DebugManagerTest()
    {
        SetField(manager, "debugPanel", Ref<GameObject>(panel));
        SetField(manager, "lastActionText", Ref<Text>(lastAction));
        SetField(manager, "timeScaleText", Ref<Text>(timeScale));
        SetField(manager, "timeScaleSlider", Ref<Slider>(slider));
        SetField(manager, "levelNameText", Ref<Text>(levelName));
        manager.gizmosText = &gizmos;
        // Widens the slider's range so that a test can move it to 2; the starting value is set
        // without notifying, as it is no user action.
        slider.maxValue = 3;
        slider.SetValueWithoutNotify(1);
        // The objects stay active although the manager starts in state Off. The opening test
        // depends on this mismatch.
        for (GameObject* object : gizmoObjects) {
            manager.gizmoObjects.emplace_back(object);
        }
        panel.SetActive(false);
    }
    // The time scale is global, so a test that changed it must not slow or stop the next one.
    ~DebugManagerTest() override { Time::SetTimeScale(1); }

    static Text& Label(const char* name) { return GameObject::Create(name).AddComponent<Text>(); }

    DebugManager& manager = GameObject::Create("Debug").AddComponent<DebugManager>();
    GameObject& panel = GameObject::Create("Panel");
    Text& lastAction = Label("LastAction");
    Text& gizmos = Label("Gizmos");
    Text& timeScale = Label("TimeScale");
    Text& levelName = Label("LevelName");
    Slider& slider = GameObject::Create("Slider").AddComponent<Slider>();
    std::vector<GameObject*> gizmoObjects{&GameObject::Create("G1"), &GameObject::Create("G2")};
};

TEST_F(DebugManagerTest, ToggleFlipsTheStateShowsItAndReportsItInBold)
{
    std::vector<DebugState> raised;
    manager.onGizmosVisibilityChange.AddListener([&](DebugState state) { raised.push_back(state); });
    // One object starts hidden and the other shown. Both must end up shown, which proves that the
    // toggle applies the new state to the objects instead of flipping each one.
    gizmoObjects[0]->SetActive(false);

    manager.ToggleGizmosVisibility();
    EXPECT_EQ(manager.gizmosVisibility, DebugState::On);
    EXPECT_EQ(gizmos.text, "Gizmos\nON");
    EXPECT_EQ(raised, std::vector<DebugState>{DebugState::On});
    EXPECT_TRUE(gizmoObjects[0]->ActiveSelf());
    EXPECT_TRUE(gizmoObjects[1]->ActiveSelf());
    EXPECT_EQ(lastAction.text, "Last Action\nToggle Gizmos Visibility to <b>On</b>");
    // The label's text keeps its tags, while Runs splits it at them: run 0 is the plain part up to
    // "to ", run 1 the bold state name.
    const auto runs = lastAction.Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "On");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_FALSE(runs[0].bold);

    manager.ToggleGizmosVisibility();
    EXPECT_EQ(manager.gizmosVisibility, DebugState::Off);
    EXPECT_EQ(gizmos.text, "Gizmos\nOFF");
    EXPECT_EQ(raised, (std::vector<DebugState>{DebugState::On, DebugState::Off}));
    EXPECT_FALSE(gizmoObjects[0]->ActiveSelf());
    EXPECT_FALSE(gizmoObjects[1]->ActiveSelf());
    EXPECT_EQ(lastAction.text, "Last Action\nToggle Gizmos Visibility to <b>Off</b>");
}

TEST_F(DebugManagerTest, OpeningBringsTheGizmosInLineAndArmsTheSliderClosingLeavesThem)
{
    manager.OpenDebugMenu();
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FALSE(gizmoObjects[0]->ActiveSelf()) << "state Off hides objects the scene left active";
    EXPECT_TRUE(slider.interactable);
    EXPECT_EQ(slider.onValueChanged.ListenerCount(), 1);
    EXPECT_EQ(lastAction.text, "Last Action\nDebug Panel Opened");

    // Travels through the listener that opening attached, so this also shows that the slider is
    // wired to the time scale.
    slider.SetValue(2);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);
    // Shown by hand while the state is Off. Opening would hide it again; closing must leave it
    // alone.
    gizmoObjects[1]->SetActive(true);
    manager.CloseDebugMenu();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FALSE(slider.interactable);
    EXPECT_EQ(slider.onValueChanged.ListenerCount(), 0);
    EXPECT_TRUE(gizmoObjects[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);
    EXPECT_EQ(lastAction.text, "Last Action\nDebug Panel Closed");

    slider.SetValue(0.5f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2) << "a closed panel's slider sets nothing";
}

TEST_F(DebugManagerTest, TheTimeScaleIsNeverNegativeAndShowsOneDecimal)
{
    struct Case {
        float value;
        float scale;
        const char* shown;
    };
    // Negative values become 0, and -0.0 must not print as "-0.0". The text rounds halves up, 0.25
    // to "0.3", while the scale itself keeps 0.25. The 7 lies beyond the slider's maximum of 3 and
    // is still applied, so the handler sets no upper limit.
    for (const Case& c : {Case{-0.5f, 0, "0.0"}, Case{-0.0f, 0, "0.0"}, Case{0.25f, 0.25f, "0.3"},
                          Case{1.04f, 1.04f, "1.0"}, Case{2.96f, 2.96f, "3.0"}, Case{7, 7, "7.0"}}) {
        // Called directly, so the slider's range has no say in the value.
        manager.OnTimeScaleValueChanged(c.value);
        EXPECT_FLOAT_EQ(Time::TimeScale(), c.scale) << c.value;
        EXPECT_EQ(timeScale.text, std::string("Current Time Scale : ") + c.shown) << c.value;
        EXPECT_EQ(lastAction.text, std::string("Last Action\nTime Scale set to : ") + c.shown) << c.value;
    }
}

TEST_F(DebugManagerTest, ResetTimeScaleWorksWhileClosed)
{
    // The menu is closed and no listener is attached, so the reset has to set the scale, the
    // slider and the label by itself.
    Time::SetTimeScale(0.2f);
    slider.SetValueWithoutNotify(0.2f);
    manager.ResetTimeScale();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(slider.Value(), 1);
    EXPECT_EQ(slider.onValueChanged.ListenerCount(), 0);
    EXPECT_EQ(timeScale.text, "Current Time Scale : 1.0");
    EXPECT_EQ(lastAction.text, "Last Action\nTime Scale reset to : 1.0");

    // Now the listener is attached. Whatever the slider's return to 1 sets off, the final message
    // must still be "reset to" and not "set to".
    manager.OpenDebugMenu();
    // Slider and scale are moved to 2.5 without notifying, so the handler has not run before the
    // reset.
    slider.SetValueWithoutNotify(2.5f);
    Time::SetTimeScale(2.5f);
    manager.ResetTimeScale();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(timeScale.text, "Current Time Scale : 1.0");
    EXPECT_EQ(lastAction.text, "Last Action\nTime Scale reset to : 1.0");
}

TEST_F(DebugManagerTest, ResetSavedDataClearsTheStoreWithOrWithoutListeners)
{
    // Zero must come first: the listener added in the second round stays on the manager and refers
    // to that round's counter, which is gone once the round ends.
    for (int listeners : {0, 1}) {
        StoredSettings::SetInt("Level", 7);
        StoredSettings::SetString("name", "kept?");
        int raised = 0;
        if (listeners) {
            manager.onDataReset.AddListener([&] { ++raised; });
        }
        manager.ResetSavedData();
        EXPECT_FALSE(StoredSettings::HasKey("Level"));
        EXPECT_FALSE(StoredSettings::HasKey("name"));
        // The store itself forgot them: a fresh connection reads the file again.
        StoredSettings::Close();
        EXPECT_EQ(StoredSettings::GetInt("Level"), 0);
        // Expects exactly one call when there is a listener, and none otherwise.
        EXPECT_EQ(raised, listeners);
        EXPECT_EQ(lastAction.text, "Last Action\nReset saved data");
    }
}

TEST_F(DebugManagerTest, MissingGizmoEntriesAreSkippedAndTheRestStillSwitch)
{
    GameObject& doomed = GameObject::Create("Doomed");
    // Covers an empty reference, one whose object is destroyed on the next line, and a live one
    // placed last, so that stopping at either of the first two would be noticed.
    manager.gizmoObjects = {Ref<GameObject>(), Ref<GameObject>(doomed), Ref<GameObject>(*gizmoObjects[0])};
    runtime.DestroyImmediate(doomed);
    manager.ChangeGizmoVisibility(false);
    EXPECT_FALSE(gizmoObjects[0]->ActiveSelf());
    manager.ToggleGizmosVisibility();
    EXPECT_TRUE(gizmoObjects[0]->ActiveSelf());
}

TEST_F(DebugManagerTest, WithoutItsOptionalReferencesTheOperationsStillComplete)
{
    // An empty reference stands for a label or slider the scene does not supply.
    SetField(manager, "lastActionText", Ref<Text>());
    SetField(manager, "timeScaleSlider", Ref<Slider>());
    manager.OpenDebugMenu();
    EXPECT_TRUE(panel.ActiveSelf());
    manager.ToggleGizmosVisibility();
    EXPECT_EQ(gizmos.text, "Gizmos\nON");
    manager.CloseDebugMenu();
    EXPECT_FALSE(panel.ActiveSelf());
    // The label was detached from the manager before the first operation, so its text is still the
    // initial empty string.
    EXPECT_EQ(lastAction.text, "");
    manager.SetCurrentLevelName("Level 3");
    EXPECT_EQ(levelName.text, "Level 3");
}

} // namespace
