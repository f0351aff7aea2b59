// End to end on the shipped scene and level templates, through the real input path.
#include "game/AutoplayBot.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "kelvane/scene/InputPanel.hpp"
#include "platform/core/Application.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/services/HapticsRecorder.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/EventTrigger.hpp"
#include "support/ShippedAssetsFixture.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace Engine;

namespace {

/// The number of level templates scene 0 lists, read from the scene file itself so that every template
/// gets its own case.
int ShippedLevelCount()
{
    std::ifstream in(SPLITRAIL_SOURCE_DIR "/assets/scenes/Main.json");
    // With exceptions off, a missing or broken file gives a discarded value, which is neither
    // object nor array, and the count stays 0. This runs while the tests are being registered,
    // where a throw would stop the whole program.
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    int count = 0;
    // A std::function, since the lambda has to call itself by name to go down the tree.
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.value("type", "") == "GameManager" && node.contains("fields")) {
                // The count is assigned, not added up: with several managers in the file the last
                // one visited would decide.
                count = static_cast<int>(node["fields"].value("levels", nlohmann::json::array()).size());
            }
            for (const auto& [key, child] : node.items()) {
                walk(child);
            }
        } else if (node.is_array()) {
            for (const auto& child : node) {
                walk(child);
            }
        }
    };
    walk(scene);
    return count;
}

/// Whether the segment from `from` to `to` passes through the box (slab test).
bool Crosses(Vector3 from, Vector3 to, Vector3 low, Vector3 high)
{
    // The part of the segment still inside the box, as fractions of its length. Starting from 0 to
    // 1 leaves out boxes behind the start or beyond the end.
    float enter = 0;
    float leave = 1;
    const std::array<float, 3> start{from.x, from.y, from.z};
    const std::array<float, 3> along{to.x - from.x, to.y - from.y, to.z - from.z};
    const std::array<float, 3> lows{low.x, low.y, low.z};
    const std::array<float, 3> highs{high.x, high.y, high.z};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The segment hardly moves along this axis, so dividing would blow up. It is then either
        // between the two faces for its whole length or a miss.
        if (std::abs(along[axis]) < 1e-6f) {
            if (start[axis] < lows[axis] || start[axis] > highs[axis]) {
                return false;
            }
            continue;
        }
        // Going from 0 to 10 through a box from 4 to 6 gives 0.4 and 0.6.
        float a = (lows[axis] - start[axis]) / along[axis];
        float b = (highs[axis] - start[axis]) / along[axis];
        // Running the other way, from 10 to 0, the same box gives 0.6 and 0.4, so the two are put
        // in order.
        if (a > b) {
            std::swap(a, b);
        }
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        // The spans of two axes do not overlap, so the segment is never inside on both at once.
        // Equal values pass: a touch counts as crossing.
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

/// The alpha a mesh is drawn with: its main colour's, "_Color" or else "_BaseColor".
float DrawnAlpha(const Material* material)
{
    // "_Color" wins when a material has both. No material, or neither property, falls through to
    // 1, so such a mesh counts as opaque and can hide the runner.
    if (material && material->HasProperty("_Color")) {
        return material->GetColor("_Color").a;
    }
    if (material && material->HasProperty("_BaseColor")) {
        return material->GetColor("_BaseColor").a;
    }
    return 1;
}

/// The name of the first drawn opaque mesh, outside the runner, whose world bounds the sight line from the
/// camera to the runner's head or body crosses; empty when nothing hides the runner.
std::string WhatHidesTheRunner(const Camera& camera, const Player& player)
{
    const Transform* head = player.transform().Find("Model/Head");
    const Transform* body = player.transform().Find("Model/Body");
    // A non-empty answer counts as hidden, so a renamed or missing part makes the level test fail
    // instead of passing unseen.
    if (!head || !body) {
        return "(no head or body)";
    }
    const Vector3 eye = camera.transform().Position();
    for (GameObject* object : Runtime::Current().ActiveScene().AllObjects()) {
        // Inactive objects are not drawn, and the runner's own parts must not count as hiding it.
        if (!object->ActiveInHierarchy() || object->transform().IsChildOf(player.transform())) {
            continue;
        }
        for (const MeshRenderer* renderer : object->GetComponents<MeshRenderer>()) {
            // As the renderer sorts them: alpha below 1 blends, alpha 0 is not drawn at all.
            if (!renderer->Enabled() || DrawnAlpha(renderer->sharedMaterial()) < 1) {
                continue;
            }
            // The built-in meshes' own bounds: a 1-unit cube and sphere, capsules and cylinders 2 units
            // tall, the plane 10 units square.
            Vector3 extent{0.5f, 0.5f, 0.5f};
            if (renderer->mesh == PrimitiveType::Capsule || renderer->mesh == PrimitiveType::Cylinder) {
                extent = {0.5f, 1, 0.5f};
            } else if (renderer->mesh == PrimitiveType::Plane) {
                extent = {5, 0, 5};
            }
            // Turned inside out on purpose: the first corner replaces both limits, whatever its
            // coordinates.
            Vector3 low{1e30f, 1e30f, 1e30f};
            Vector3 high{-1e30f, -1e30f, -1e30f};
            // The three bits of the number choose the signs: corner 5, binary 101, is +x, -y, +z.
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 local{corner & 1 ? extent.x : -extent.x, corner & 2 ? extent.y : -extent.y,
                                    corner & 4 ? extent.z : -extent.z};
                // Turning the corners first and boxing them afterwards gives bounds at least as
                // large as the mesh. A rotated mesh can thus be reported although the sight line
                // just misses it, but one that truly blocks it is not overlooked.
                const Vector3 world = renderer->transform().TransformPoint(local);
                low = Vector3::Min(low, world);
                high = Vector3::Max(high, world);
            }
            // Two sight lines are tested and one blocked is enough, so the runner must show both
            // head and body.
            if (Crosses(eye, head->Position(), low, high) || Crosses(eye, body->Position(), low, high)) {
                return object->Name();
            }
        }
    }
    return {};
}

} // namespace

// Shared by the tests that play whole runs. A test stores its level first, may set `everyFrame`,
// and then calls Play(), which loads the scene and so picks the level up.
class ShippedGameTest : public ShippedAssetsTest {
protected:
    /// Loads scene 0 and lets the bot play until the level ends; false when it runs out of time.
    bool Play(AutoplayBot& bot, bool steer = true, int maxFrames = 60 * 90)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(SceneManager::LoadSceneNow(0));
        for (int frame = 0; frame < maxFrames; ++frame) {
            // Without steering the bot still acts until the run has started, then gets no more
            // turns, so the runner goes on untouched.
            if (steer || !bot.Started()) {
                bot.Think();
            }
            Frames(1);
            // Called after the frame and before the end check, so the hook also sees the frame in
            // which the run ends.
            everyFrame();
            if (bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing) {
                return true;
            }
        }
        return false;
    }

    // Does nothing by default, so Play() can call it without asking whether one was set.
    std::function<void()> everyFrame = [] {};
    AnalyticsRecorder analytics;
};

// The parameter is the stored counter, which starts at zero: case 0 plays the level shown as 1.
class EveryShippedLevel : public ShippedGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryShippedLevel, TheBotWinsWithTheRunnerAlwaysInViewAndNeverHidden)
{
    // Must come before Play(), whose scene load chooses the template from this counter.
    LevelProgress(GetParam()).Store();
    int framesOutOfView = 0;
    int framesHidden = 0;
    std::string firstHider;
    everyFrame = [&] {
        // Both are looked up in each frame because no scene is loaded yet when this hook is set;
        // Play() does that.
        const Camera* camera = Camera::Main();
        const Player* player = GameManager::Instance().player.Get();
        // A missing camera or runner counts as out of view, and the return keeps the code below
        // from using a null pointer.
        if (!camera || !player || !camera->IsInView(player->transform().Position())) {
            ++framesOutOfView;
            return;
        }
        if (const std::string hider = WhatHidesTheRunner(*camera, *player); !hider.empty()) {
            ++framesHidden;
            if (firstHider.empty()) {
                firstHider = hider;
            }
        }
    };
    // In place before the run begins, so the impact of the start is recorded too.
    HapticsRecorder haptics;
    AutoplayBot bot;
    ASSERT_TRUE(Play(bot));
    EXPECT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    EXPECT_EQ(framesOutOfView, 0);
    EXPECT_EQ(framesHidden, 0) << "for " << framesHidden / 60.0f << " s of " << bot.Seconds()
                               << " s, first by " << firstHider;
    EXPECT_GT(haptics.Count(HapticImpact::Light), 10) << "the feet slide on the rails";
    // With 6 gates passed and 1 rejected this expects 9. A gate that fired twice, or a bump
    // without a gate, would break the sum.
    EXPECT_EQ(haptics.Count(HapticImpact::Medium), 2 + bot.GatesPassed() + bot.GatesRejected())
        << "the start, each gate once, the win";
    EXPECT_GE(bot.Seconds(), 20.0f);
    EXPECT_LE(bot.Seconds(), 60.0f);
    // The counter is not wrapped at the end of the list: winning the last of 40 levels, counter
    // 39, stores 40.
    EXPECT_EQ(LevelProgress::Stored().Counter(), GetParam() + 1);
}

// The end is exclusive, so 40 templates give the cases 0 to 39. An empty count would give no cases
// at all.
INSTANTIATE_TEST_SUITE_P(Levels, EveryShippedLevel, ::testing::Range(0, ShippedLevelCount()));

TEST_F(ShippedGameTest, ALevelLeftIdleForTenMinutesKeepsItsScenery)
{
    for (int level = 0; level < 10; ++level) {
        StoredSettings::SetInt("Level", level);
        ASSERT_TRUE(SceneManager::LoadSceneNow(0));
        // 10 * 60 * 60 is 36000 frames, or 600 seconds at 60 a second. No bot presses anything, so
        // the level waits for its start throughout.
        runtime.RunFrames(10 * 60 * 60, 1.0f / 60.0f);
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << "level " << level + 1;
    }
}

TEST_F(ShippedGameTest, WithoutSteeringNoLevelIsWon)
{
    for (int level = 0; level < ShippedLevelCount(); ++level) {
        LevelProgress(level).Store();
        AutoplayBot bot;
        // The result is ignored on purpose: still playing after 70 seconds is as good here as a
        // loss, since neither is a win.
        Play(bot, false, 60 * 70);
        EXPECT_NE(bot.GetResult(), AutoplayBot::Result::Won) << "level " << level + 1;
        EXPECT_EQ(LevelProgress::Stored().Counter(), level) << "no win, no progress";
    }
}

// The bot that sees the whole track, every drag of it made half a second late.
TEST_F(ShippedGameTest, FromLevelTenADragHalfASecondLateCostsAThrowBackOrTheRun)
{
    // Counters start at zero, so 9 is the tenth level.
    for (int level = 9; level < ShippedLevelCount(); ++level) {
        LevelProgress(level).Store();
        AutoplayBot::Human late;
        late.reactionSeconds = 0.5f;
        AutoplayBot bot(late);
        // The run has to finish within the 90 seconds; a late bot that merely got stuck would not
        // count as a cost.
        ASSERT_TRUE(Play(bot)) << "level " << level + 1;
        // A win is accepted as long as a gate threw the runner back at least once on the way.
        EXPECT_TRUE(bot.GetResult() == AutoplayBot::Result::Lost || bot.GatesRejected() > 0)
            << "level " << level + 1;
    }
}

TEST_F(ShippedGameTest, AWinAdvancesTheCounterAndTheRetryBuildsTheNextTemplate)
{
    AutoplayBot bot;
    ASSERT_TRUE(Play(bot));
    ASSERT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    EXPECT_EQ(LevelProgress::Stored().Counter(), 1);
    // The end panel takes taps once its first half second is over.
    Frames(31);
    bot.PressRetry();
    // The retry's reload happens in the frames after the press, so the new level is looked for
    // after them.
    Frames(2);
    const auto* root =
        scene().Find("Level02(Clone)") ? scene().Find("Level02(Clone)") : scene().Find("Level02");
    EXPECT_NE(root, nullptr) << "the reload builds the second template";
    // The first level must be gone, not left standing beside the second.
    EXPECT_EQ(scene().Find("Level01"), nullptr);

    const auto reports = analytics.Reports();
    // Fatal, because the two checks after it index into the list.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], AnalyticsReport::Started("1"));
    EXPECT_EQ(reports[1], AnalyticsReport::Finished(true, 0.0f, "1"));
}

TEST_F(ShippedGameTest, ALossKeepsTheCounterAndReportsTheLevel)
{
    // Counter 12 is the level shown and reported as "13".
    LevelProgress(12).Store();
    AutoplayBot bot;
    Play(bot, false, 60 * 70);
    // An unsteered run may also run out of time, and then no finish report is expected. The checks
    // after this block hold in both cases.
    if (bot.GetResult() == AutoplayBot::Result::Lost) {
        const auto reports = analytics.Reports();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0], AnalyticsReport::Started("13"));
        EXPECT_EQ(reports[1], AnalyticsReport::Finished(false, 0.0f, "13"));
    }
    EXPECT_EQ(LevelProgress::Stored().Counter(), 12);
    EXPECT_FALSE(GameManager::Instance().wonPanel->ActiveSelf());
}

TEST_F(ShippedGameTest, AfterTheStartTheTriggerIsGoneWhileDragsStillSteer)
{
    EXPECT_TRUE(SceneManager::LoadSceneNow(0));
    auto& events = runtime.GetService<EventSystem>();
    Kelvane::InputPanel& panel = Kelvane::InputPanel::Instance();
    EXPECT_NE(panel.GetComponent<EventTrigger>(), nullptr);
    events.PointerDown(1, {540, 800});
    Frames(2);
    // Without the trigger a second press cannot start the game again. The panel stays active
    // because it still has to receive the drags.
    EXPECT_EQ(panel.GetComponent<EventTrigger>(), nullptr);
    EXPECT_TRUE(panel.gameObject().ActiveSelf());
    EXPECT_FALSE(scene().Find("Canvas/InputPanel/Hint")) << "the start hint hides at the first press";
    EXPECT_NE(scene().Find("Canvas/LevelNumber"), nullptr);
    const Player& player = *GameManager::Instance().player;
    const float before = player.currentDelta;
    // The same pointer, still held down, moves 100 to the right, and the leg value must grow with
    // it.
    events.PointerMove(1, {640, 800});
    Frames(1);
    EXPECT_GT(player.currentDelta, before);
}

TEST_F(ShippedGameTest, TheCounterPicksTheTemplateModuloTheListAndTheLevelNumberKeepsGrowing)
{
    LevelProgress(42).Store();
    EXPECT_TRUE(SceneManager::LoadSceneNow(0));
    GameManager& manager = GameManager::Instance();
    ASSERT_EQ(manager.levels.size(), 40u);
    EXPECT_NE(scene().Find("Level03"), nullptr) << "42 mod 40 selects the third template";
    auto& events = runtime.GetService<EventSystem>();
    events.PointerDown(1, {540, 800});
    Frames(1);
    ASSERT_EQ(analytics.Reports().size(), 1u);
    // The template wraps around but the number does not: it is 42 + 1, not the 3 of the template
    // in use.
    EXPECT_EQ(analytics.Reports()[0], AnalyticsReport::Started("43"));
}

// The level files are their own source: scene 0 plays each of them once, in the order of their names,
// every prefab loads, and the rails are laid when a level is built rather than stored.
TEST_F(ShippedGameTest, SceneZeroListsEveryLevelFileAndEveryPrefabLoads)
{
    const std::filesystem::path assets = SPLITRAIL_SOURCE_DIR "/assets";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "levels")) {
        // The extension is dropped, leaving a name such as "levels/Level01", the form in which the
        // scene lists its templates.
        files.push_back("levels/" + entry.path().stem().string());
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    std::vector<std::string> listed;
    for (const auto& level : GameManager::Instance().levels) {
        ASSERT_TRUE(level);
        // An object without a template name falls back to its own, which lacks the "levels/"
        // prefix, so the comparison below would show it.
        listed.push_back(SceneManager::TemplateNameOf(*level).value_or(level->Name()));
        EXPECT_EQ(level->transform().Find("Track/Rails"), nullptr) << listed.back();
    }
    // Comparing whole lists catches a missing level, one listed twice and a wrong order alike.
    EXPECT_EQ(listed, files);
    // The counterpart of the check in the loop: the template has no rails, the level built from it
    // does.
    EXPECT_NE(scene().Find(GameManager::Instance().levels[0]->Name() + "/Track/Rails"), nullptr);

    // Folders of prefabs included (the looks' scenery).
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "prefabs")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), assets);
        // The subfolder stays in the name and the extension goes, so a prefab in a folder is
        // loaded as "prefabs/folder/name".
        const std::string name = (relative.parent_path() / relative.stem()).string();
        EXPECT_NE(SceneManager::LoadTemplate(name), nullptr) << name;
    }
}

TEST(ShippedGameAnalytics, TheReportsReachTheDataDirectoryFileInOrder)
{
    // No recorder: the SDK's own durable file in the data directory.
    Runtime runtime;
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    StoredSettings::DeleteAll();
    const auto file = Application::PersistentDataPath() / "analytics.jsonl";
    // Reports of an earlier run would otherwise stand before the expected ones. Removing a file
    // that does not exist is no error.
    std::filesystem::remove(file);
    ASSERT_TRUE(SceneManager::LoadSceneList());
    // The store is not cleared between rounds, so the first win moves the second round on to level
    // 2. That is why a round that is not won ends the test.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(0));
        AutoplayBot bot;
        // Stops after 90 seconds at the latest. A result counts only once the bot has started, the
        // same rule as in Play().
        for (int frame = 0;
             frame < 60 * 90 && !(bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing);
             ++frame) {
            bot.Think();
            runtime.Frame(1.0f / 60);
        }
        ASSERT_EQ(bot.GetResult(), AutoplayBot::Result::Won);
    }
    EXPECT_EQ(AnalyticsFile::ReadAll(file),
              (std::vector<AnalyticsReport>{
                  AnalyticsReport::Started("1"), AnalyticsReport::Finished(true, 0.0f, "1"),
                  AnalyticsReport::Started("2"), AnalyticsReport::Finished(true, 0.0f, "2")}));
}
