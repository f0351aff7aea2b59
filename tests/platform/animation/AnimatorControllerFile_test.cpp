/*
 * Loads animator controllers from JSON and checks the layers, states and clips that come out, the
 * pose a scene's Animator takes from them, and the message given for a malformed file. The tests
 * first write their JSON under a temporary directory that the fixture has made the assets
 * directory, then load it by a path relative to that directory. The scene test reaches the
 * controller through a resource reference in a scene text instead, and writes the scene back to
 * see the reference kept.
 */
#include "platform/animation/AnimatorControllerFile.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/core/Errors.hpp"
#include "platform/math/MathExpect.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/storage/Resources.hpp"
#include "support/RuntimeFixture.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Engine;
using ::testing::HasSubstr;

namespace {

// MoveLeft has speed 0, so it holds whatever time it is played at. Idle names neither clip nor
// speed, which exercises the defaults, and Spin has no curves.
constexpr const char* Legs = R"({
  "clips": [
    {"name": "MoveLeft", "length": 1, "curves": [
      {"path": "LegLeft", "localEulerAngles": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, -30]}]},
      {"path": "LegLeft/Trigger", "localPosition": [{"time": 0, "value": [0, -1, 0]}, {"time": 1, "value": [-0.5, -1, 0]}]}]},
    {"name": "Spin", "length": 2, "loop": true}],
  "layers": [
    {"name": "Base Layer", "states": [
      {"name": "MoveLeft", "clip": "MoveLeft", "speed": 0},
      {"name": "Idle"}]},
    {"name": "Extra", "states": [{"name": "Spin", "clip": "Spin"}]}]})";

class AnimatorControllerFileTest : public RuntimeTest {
protected:
    // The assets member is declared further down but is already constructed when this body runs,
    // so its path can be used here.
    AnimatorControllerFileTest() { Resources::SetAssetsDirectory(assets.Path()); }
    // The assets directory is a static setting that would outlive the test, so it is cleared
    // before the temporary directory goes away.
    ~AnimatorControllerFileTest() override { Resources::SetAssetsDirectory({}); }

    void Write(const std::string& name, const std::string& text)
    {
        // An ofstream does not create missing directories, so the "animations" folder has to exist
        // before the file is opened.
        std::filesystem::create_directories((assets.Path() / name).parent_path());
        // The stream is a temporary, so the text is flushed and the file closed by the end of this
        // statement, before a test loads it.
        std::ofstream(assets.Path() / name) << text;
    }

    TempDir assets{"splitrail-controllers"};
};

} // namespace

TEST_F(AnimatorControllerFileTest, AControllerFileGivesItsLayersStatesAndClips)
{
    Write("animations/Legs.json", Legs);
    AnimatorController& controller = AnimatorControllerFile::Load("animations/Legs.json");
    EXPECT_EQ(controller.Name(), "Legs");
    ASSERT_EQ(controller.LayerCount(), 2);
    EXPECT_EQ(controller.Layer(0).name, "Base Layer");
    ASSERT_EQ(controller.Layer(0).states.size(), 2u);
    EXPECT_EQ(controller.Layer(0).states[0].speed, 0.0f);
    // A state without a clip is accepted and keeps a null clip.
    EXPECT_FALSE(controller.Layer(0).states[1].clip);
    // Idle gives no speed and gets 1, while the explicit 0 of MoveLeft above is kept and not taken
    // for a missing value.
    EXPECT_EQ(controller.Layer(0).states[1].speed, 1.0f);

    // The clips are gathered across both layers: MoveLeft from the first, Spin from the second.
    const std::vector<AnimationClip*> clips = controller.AnimationClips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "MoveLeft");
    EXPECT_EQ(clips[0]->Length(), 1.0f);
    EXPECT_FALSE(clips[0]->IsLooping());
    ASSERT_EQ(clips[0]->Curves().size(), 2u);
    EXPECT_EQ(clips[0]->Curves()[1].path, "LegLeft/Trigger");
    EXPECT_TRUE(clips[1]->IsLooping());
}

TEST_F(AnimatorControllerFileTest, ASceneAnimatorPlaysALoadedController)
{
    Write("animations/Legs.json", Legs);
    const std::string scene = R"({"objects": [
      {"id": 1, "name": "Character", "components": [{"type": "Animator", "fields": {
        "controller": {"resource": "animations/Legs.json"}}}],
       "children": [{"id": 2, "name": "LegLeft", "children": [{"id": 3, "name": "Trigger"}]}]}]})";
    const std::vector<GameObject*> roots = SceneFile::Read("level.json", scene, this->scene());
    auto* animator = roots[0]->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Halfway through the one-second clip the trigger's x is 0.5 * -0.5 = -0.25 and the leg's z
    // angle is 0.5 * -30 = -15. Speed 0 keeps the following frame from moving past that.
    animator->Play("MoveLeft", -1, 0.5f);
    Frames(1);
    Transform* trigger = roots[0]->transform().Find("LegLeft/Trigger");
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(Near(trigger->LocalPosition(), {-0.25f, -1, 0}));
    EXPECT_TRUE(
        SameRotation(roots[0]->transform().Find("LegLeft")->LocalRotation(), Quaternion::Euler(0, 0, -15)));
    // The controller is written back as the path it came from, not as its contents.
    EXPECT_NE(SceneFile::Write(roots).find(R"("controller": {"resource": "animations/Legs.json"})"),
              std::string::npos);
}

TEST_F(AnimatorControllerFileTest, AFileThatIsNoControllerIsRefusedNamingThePlace)
{
    // The reason is the part of the message that names the place in the file and what is wrong
    // there.
    struct Case {
        const char* text;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {R"("legs")", "a controller file is a JSON object"},
        {R"({"clips": [], "states": []})", "unexpected field \"states\""},
        {R"({"clips": {}})", "clips: expected a list"},
        {R"({"clips": [{"length": 1}]})", "clips[0].name: expected a name"},
        {R"({"clips": [{"name": "A", "length": "long"}]})", "clips[0].length: \"long\" is not a number"},
        {R"({"clips": [{"name": "A", "loop": 1}]})", "clips[0].loop: expected true or false"},
        {R"({"clips": [{"name": "A", "curves": [{"path": "L", "localPosition": [{"time": 0, "value": [1, 2]}]}]}]})",
         "clips[0].curves[0].localPosition[0]: expected {\"time\": seconds, \"value\": [x, y, z]}"},
        {R"({"clips": [{"name": "A", "curves": [{"bone": "L"}]}]})",
         "clips[0].curves[0]: unexpected field \"bone\""},
        {R"({"layers": [{"name": "Base", "states": [{"name": "S", "clip": "Nope"}]}]})",
         "layers[0].states[0].clip: no clip \"Nope\" in this file"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "S"}, {"name": "S"}]}]})",
         "layers[0].states[1].name: a second state \"S\" in this layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one file name, so a load has to read the new text even though the
        // previous one failed on the same path.
        Write("animations/Bad.json", c.text);
        try {
            AnimatorControllerFile::Load("animations/Bad.json");
            // Reached only when Load accepted the bad text; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason));
        }
    }
}
