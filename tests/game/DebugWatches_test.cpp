// The shipped scene 0 with the debug tools on and off, through the real input path.
#include "game/DebugWatches.hpp"

#include "debug/DebugLayer.hpp"
#include "platform/gui/GUI.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "platform/ui/RectTransform.hpp"
#include "support/ShippedAssetsFixture.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Runs scene 0 with the debug tools switched on or off and checks what they draw, show and change.
// A test that wants the tools sets the mode and, where it matters, the stored level before it
// loads the scene, then runs frames so that the objects settle. From there it acts through pointer
// events and reads the result back three ways: from the objects' active state, from the text
// components, and from the draw list of the last GUI pass. Mode and stored settings live outside
// the fixture object, so their state can reach from one test to the next.
class DebugSceneTest : public ShippedAssetsTest {
protected:
    // The mode is set through a static call and would outlive this test. The test without the
    // tools sets no mode itself, so it depends on Hidden being put back here.
    ~DebugSceneTest() override { DebugLayer::SetMode(DebugLayer::Mode::Hidden); }

    /// An object by its path from a root, active or not.
    static GameObject& Object(std::string_view path)
    {
        // For "DebugLayer/Watcher" the slash is at 10: the root is "DebugLayer" and the rest
        // "Watcher". Without a slash, find() gives npos and substr(0, npos) is the whole path.
        const std::size_t slash = path.find('/');
        GameObject* root = Runtime::Current().ActiveScene().Find(path.substr(0, slash));
        // Three outcomes: root and rest give the child, a root alone gives its own transform, and
        // a missing root gives null.
        Transform* found = root && slash != std::string_view::npos
                               ? root->transform().Find(path.substr(slash + 1))
                           : root ? &root->transform()
                                  : nullptr;
        // Throwing ends the test with the path in the message, so callers can use the returned
        // reference without a check.
        if (found == nullptr) {
            throw std::runtime_error("no object " + std::string(path));
        }
        return found->gameObject();
    }

    /// A tap on the middle of an interface object, in the next frame.
    void Tap(std::string_view path)
    {
        // The object must have a RectTransform, since the result is used unchecked. The rectangle
        // is read before the press, so both events land on the same point even if the tap moves or
        // hides the object.
        const Rect r = Object(path).GetComponent<RectTransform>()->ScreenRect();
        auto& events = runtime.GetService<EventSystem>();
        events.PointerDown(0, r.Center());
        events.PointerUp(0, r.Center());
        Frames(1);
    }

    /// The watcher's cells, line by line.
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        const GUI::DrawList* pass = GUI::LastPass();
        // Without a pass the loop runs over an empty span, so "nothing was drawn" and "no pass
        // yet" both give an empty list.
        for (const auto& command : pass ? pass->Commands() : std::span<const GUI::DrawCommand>{}) {
            if (command.kind == GUI::DrawCommand::Kind::Text) {
                // Each text is copied into its own string, so the list stays usable after a later
                // frame draws again.
                texts.emplace_back(pass->TextOf(command));
            }
        }
        return texts;
    }

    static std::string TextOf(std::string_view path) { return Object(path).GetComponent<Text>()->text; }
};

TEST_F(DebugSceneTest, WithoutTheDebugToolsNothingOfThemRuns)
{
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    Frames(5);
    EXPECT_FALSE(Object("DebugLayer/DebugCanvas").ActiveSelf());
    EXPECT_FALSE(Object("DebugLayer/Watcher").ActiveSelf());
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(DebugSceneTest, TheWatcherShowsTheRunnersValuesAndThePanelNamesTheLevel)
{
    DebugLayer::SetMode(DebugLayer::Mode::Shown);
    // The stored counter starts at zero: 2 is shown as level 3 in the watcher and on the labels
    // below.
    StoredSettings::SetInt("Level", 2);
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    Frames(2);
    auto& watcher = *Object("DebugLayer/Watcher").GetComponent<Kelvane::GUIDebugger>();
    EXPECT_EQ(watcher.RowCount(), 5);
    EXPECT_FALSE(watcher.IsOpened());

    auto& events = runtime.GetService<EventSystem>();
    const Vector2 corner{static_cast<float>(Screen::Width()) - 20, static_cast<float>(Screen::Height()) - 20};
    events.PointerDown(5, corner);
    events.PointerUp(5, corner);
    Frames(1);
    ASSERT_TRUE(watcher.IsOpened());
    EXPECT_NE(Object("Canvas/InputPanel").GetComponent<EventTrigger>(), nullptr)
        << "opening the watcher does not start the game";
    const auto texts = Texts();
    // Five rows of two cells make ten texts. This is an ASSERT because the next checks index up to
    // 9.
    ASSERT_EQ(texts.size(), 10u);
    // Labels sit at the even places and their values after them, so texts[1] is the level's value.
    // The values of Position, Speed and Legs, at 3, 5 and 7, are left unchecked.
    EXPECT_EQ((std::vector<std::string>{texts[0], texts[1], texts[2], texts[4], texts[6], texts[8]}),
              (std::vector<std::string>{"Level", "3", "Position", "Speed", "Legs", "Frame"}));
    // No frame runs between the drawing and this line, so the count drawn is still the current
    // one.
    EXPECT_EQ(texts[9], std::to_string(Time::FrameCount()));
    EXPECT_EQ(TextOf("DebugLayer/DebugCanvas/DebugPanel/LevelName"), "Level 3: Level03");
    EXPECT_EQ(TextOf("DebugLayer/DebugCanvas/FrameRate/LevelName"), "Level 3: Level03");
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(DebugSceneTest, ThePanelsResetClearsTheStoreSoTheNextStartIsLevelOne)
{
    DebugLayer::SetMode(DebugLayer::Mode::Shown);
    StoredSettings::SetInt("Level", 4);
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    Frames(2);
    EXPECT_FALSE(Object("DebugLayer/DebugCanvas/DebugPanel").ActiveSelf());
    Tap("DebugLayer/DebugCanvas/OpenButton");
    ASSERT_TRUE(Object("DebugLayer/DebugCanvas/DebugPanel").ActiveSelf());
    EXPECT_EQ(TextOf("DebugLayer/DebugCanvas/DebugPanel/LastActionText"), "Last Action\nDebug Panel Opened");
    EXPECT_NE(Object("Canvas/InputPanel").GetComponent<EventTrigger>(), nullptr)
        << "the debug controls' taps do not start the game";

    EXPECT_EQ(TextOf("Canvas/LevelNumber"), "<b>Level 5</b>");
    Tap("DebugLayer/DebugCanvas/DebugPanel/ResetDataButton");
    // The reset removes the key itself; a stored 0 would fail here.
    EXPECT_FALSE(StoredSettings::HasKey("Level"));
    EXPECT_NE(Object("Canvas/InputPanel").GetComponent<EventTrigger>(), nullptr);
    EXPECT_EQ(TextOf("DebugLayer/DebugCanvas/DebugPanel/LastActionText"), "Last Action\nReset saved data");

    StoredSettings::Close();
    // With the key gone the load falls back to counter 0, which the labels show as level 1.
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    Frames(2);
    EXPECT_EQ(TextOf("Canvas/LevelNumber"), "<b>Level 1</b>");
    EXPECT_EQ(TextOf("DebugLayer/DebugCanvas/DebugPanel/LevelName"), "Level 1: Level01");
}

TEST_F(DebugSceneTest, TheGizmoToggleHidesTheCounterAndTheWatcher)
{
    DebugLayer::SetMode(DebugLayer::Mode::Shown);
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    Frames(2);
    Tap("DebugLayer/DebugCanvas/OpenButton");
    EXPECT_TRUE(Object("DebugLayer/Watcher").ActiveSelf());
    Tap("DebugLayer/DebugCanvas/DebugPanel/GizmosButton");
    EXPECT_EQ(TextOf("DebugLayer/DebugCanvas/DebugPanel/GizmosButton/Label"), "Gizmos\nOFF");
    EXPECT_FALSE(Object("DebugLayer/Watcher").ActiveSelf());
    EXPECT_FALSE(Object("DebugLayer/DebugCanvas/FrameRate").ActiveSelf());
    // A whole frame with the watcher inactive from its start, so the pass read below holds nothing
    // drawn before the toggle.
    Frames(1);
    EXPECT_TRUE(Texts().empty());
    // Stricter than the line above, which looks at text alone: no draw command of another kind may
    // remain either.
    EXPECT_TRUE(GUI::LastPass()->Commands().empty());
}

} // namespace
