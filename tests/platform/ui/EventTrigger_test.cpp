/*
 * Tests event triggers by sending pointer input through the event system and watching which entry
 * callbacks run. Entries are first built in code, then read from a scene text that links a press
 * to a component's method by name. In between, a trigger is destroyed from inside its own
 * callback, to show that the panel's other handlers keep getting the same pointer's input.
 */
#include "platform/ui/EventTrigger.hpp"

#include "UiFixture.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/SceneFile.hpp"

using namespace Engine;

namespace {

// The game's pattern: a full-screen panel with a drag handler, and an event trigger whose press entry
// starts the level and destroys that trigger, so later touches only steer.
class Starter : public Behaviour {
public:
    int starts = 0;
    Ref<EventTrigger> trigger;
    void StartGame()
    {
        ++starts;
        // Destruction waits until the end of the frame, so the trigger still exists while its own
        // callback is running.
        Destroy(trigger.Get());
    }
};

EventTrigger::Entry EntryFor(EventTriggerType type, std::vector<std::string>& seen, std::string label)
{
    EventTrigger::Entry entry;
    entry.eventID = type;
    // The list is captured by reference and must outlive the entry, while the label is copied into
    // the callback.
    entry.callback.AddListener([&seen, label](PointerEventData& data) {
        seen.push_back(label + " at " + std::to_string(static_cast<int>(data.position.x)));
    });
    return entry;
}

} // namespace

TEST_F(UiTest, EntriesRaiseTheirCallbacksForTheirKindInListOrder)
{
    GameObject& panel = Panel("panel", {0, 0, 1080, 1920}, nullptr, false);
    auto& trigger = panel.AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger.triggers.push_back(EntryFor(EventTriggerType::PointerDown, seen, "down"));
    trigger.triggers.push_back(EntryFor(EventTriggerType::Drag, seen, "drag"));
    trigger.triggers.push_back(EntryFor(EventTriggerType::PointerDown, seen, "down again"));
    trigger.triggers.push_back(EntryFor(EventTriggerType::PointerClick, seen, "click"));
    trigger.triggers.push_back(EntryFor(EventTriggerType::PointerExit, seen, "exit"));
    events().PointerDown(0, {10, 10});
    events().PointerMove(0, {20, 10});
    events().PointerUp(0, {20, 10});
    Frames(1);
    // Both press entries run, in list order, though a drag entry stands between them. The list
    // order does not decide between kinds: that follows the input.
    EXPECT_EQ(seen, (std::vector<std::string>{"down at 10", "down again at 10", "drag at 20", "click at 20",
                                              "exit at 20"}));
}

TEST_F(UiTest, AnEntryThatDestroysItsTriggerLeavesTheOtherHandlersWorking)
{
    GameObject& panel = Panel("panel", {0, 0, 1080, 1920});
    auto& trigger = panel.AddComponent<EventTrigger>();
    auto& starter = panel.AddComponent<Starter>();
    starter.trigger = Ref<EventTrigger>(trigger);
    EventTrigger::Entry entry;
    entry.eventID = EventTriggerType::PointerDown;
    entry.callback.AddListener([&](PointerEventData&) { starter.StartGame(); });
    trigger.triggers.push_back(entry);

    events().PointerDown(0, {10, 10});
    events().PointerMove(0, {30, 10});
    Frames(1);
    EXPECT_EQ(starter.starts, 1);
    EXPECT_EQ(panel.GetComponent<EventTrigger>(), nullptr) << "gone at the end of the frame";
    // This continues the drag begun in the previous frame, now with the trigger gone.
    events().PointerMove(0, {40, 10});
    events().PointerUp(0, {40, 10});
    events().PointerDown(0, {10, 10});
    Frames(1);
    // The second press finds no trigger, so the count stays at 1.
    EXPECT_EQ(starter.starts, 1);
    // The log component on the same panel hears an unbroken sequence: the drag goes on with 10
    // after the first 20, as if nothing had been removed.
    EXPECT_EQ(Take(),
              (Lines{"panel enter", "panel down", "panel begin", "panel drag 20 0", "panel drag 10 0",
                     "panel up", "panel click", "panel end", "panel exit", "panel enter", "panel down"}));
}

TEST(EventTrigger, IsRegisteredWithItsEntries)
{
    EXPECT_TRUE(ComponentRegistry::Has("EventTrigger"));
    EXPECT_TRUE(ComponentRegistry::Has("Image"));
    EXPECT_TRUE(ComponentRegistry::Has("Canvas"));
    // The name is looked up by the enum's numeric value, so the list of names must keep the order
    // of the enum.
    EXPECT_EQ(EnumNames(EventTriggerType{})[static_cast<int>(EventTriggerType::PointerDown)], "PointerDown");
}

namespace {

class UiTestStarter : public Behaviour {
public:
    int starts = 0;
    // Takes no arguments, although a trigger passes pointer data to its callbacks; the link made
    // from the scene text has to bridge that.
    void StartGame() { ++starts; }
    template <class V> void Reflect(V& v)
    {
        v.Transient("starts", starts);
        // The scene text refers to the method by this string, so the two must match.
        v.Method("StartGame", &UiTestStarter::StartGame);
    }
};

} // namespace

// The scene text creates this component by its type name, which works once the type is registered.
SPLITRAIL_COMPONENT(UiTestStarter)

TEST_F(UiTest, ASceneFileWiresAPressToAMethodWithoutArguments)
{
    // The callback's target 1 is the id of the Game object. The panel's anchors run from 0 to 1
    // with no extra size, so it fills the canvas, and its image has alpha 0 but must still catch
    // the pointer.
    constexpr const char* text = R"({"objects": [
      {"id": 1, "name": "Game", "components": [{"type": "UiTestStarter"}]},
      {"id": 2, "name": "Ui", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 2}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                            "referenceResolution": [540, 960]}}],
       "children": [{"id": 3, "name": "InputPanel", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
         {"type": "EventTrigger", "fields": {"triggers": [
           {"eventID": "PointerDown", "callback": [{"target": 1, "method": "StartGame"}]}]}}]}]}]})";
    const auto roots = SceneFile::Read("scenes/Ui.json", text, scene());
    // Just the two top-level objects come back; the panel is a child of the second and has to be
    // found through its transform.
    ASSERT_EQ(roots.size(), 2u);
    auto* starter = roots[0]->GetComponent<UiTestStarter>();
    GameObject* panel = roots[1]->transform().Find("InputPanel")
                            ? &roots[1]->transform().Find("InputPanel")->gameObject()
                            : nullptr;
    ASSERT_NE(panel, nullptr);
    // The 1080 x 1920 screen over the reference 540 x 960 gives 2.
    EXPECT_FLOAT_EQ(roots[1]->GetComponent<Canvas>()->ScaleFactor(), 2);
    // The far corner of the screen is tested to show that the panel is stretched over all of it.
    EXPECT_EQ(events().Raycast({1080, 1920}), panel);

    events().PointerDown(0, {500, 500});
    events().PointerUp(0, {500, 500});
    Frames(1);
    EXPECT_EQ(starter->starts, 1);
}
