/*
 * Exercises loading, reloading and refusing scenes and templates through SceneManager, with JSON
 * files in a scratch assets folder. The fixture writes a scene list, two scenes and one template
 * before each test; tests then overwrite or add files, load by index and look at the live scene,
 * the template scene and the captured log. LoadSceneNow has swapped the scene by the time it
 * returns, while LoadScene files a request that the following Frames(1) carries out. Loading by
 * index needs a scene list first, from LoadSceneList or SetSceneList. Error lines are compared as
 * whole texts, so rewording a message breaks tests here.
 */
#include "platform/scene/SceneManager.hpp"

#include "SceneTestAssets.hpp"
#include "SceneTestTypes.hpp"
#include "platform/core/Errors.hpp"
#include "platform/scene/Instantiate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Three objects: Manager, Panel and Panel's child Label. Manager's second link points forward to
// id 2, which comes later in the text, so a reference to an object not yet read is covered. Its
// first link and levelTemplate name the same template.
constexpr const char* MainScene = R"({"objects": [
  {"id": 1, "name": "Manager",
   "components": [{"type": "SceneTestRunner", "fields": {
     "levelTemplate": {"template": "levels/Level01"},
     "links": [{"template": "levels/Level01"}, {"ref": 2}]}}]},
  {"id": 2, "name": "Panel", "components": [{"type": "SceneTestTarget"}],
   "children": [{"name": "Label"}]}
]})";

// Two objects, the root and its child Runner. The root's partner is the runner component on id 2,
// so a copy can be checked for pointing at its own child rather than the template's. The z of 5
// shows whether the position came along.
constexpr const char* LevelTemplate = R"({"objects": [
  {"id": 1, "name": "Level01", "transform": {"position": [0, 0, 5]},
   "components": [{"type": "SceneTestRunner", "fields": {"partner": {"ref": 2, "component": "SceneTestRunner"}}}],
   "children": [{"id": 2, "name": "Runner", "components": [{"type": "SceneTestRunner"}]}]}
]})";

class SceneManagerTest : public SceneDataTest {
protected:
    SceneManagerTest()
    {
        // The second entry has no .json ending and still loads scenes/Other.json, so both
        // spellings are covered.
        WriteAsset("scenes/scenes.json", R"({"scenes": ["scenes/Main.json", "scenes/Other"]})");
        WriteAsset("scenes/Main.json", MainScene);
        WriteAsset("scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})");
        WriteAsset("levels/Level01.json", LevelTemplate);
    }

    // Takes a handle to each object and to each of its components. A Ref turns false once its
    // target is destroyed, so the list can be kept past a reload and asked, where raw pointers
    // would dangle.
    std::vector<Ref<Object>> EverythingInTheScene()
    {
        std::vector<Ref<Object>> all;
        for (GameObject* object : scene().AllObjects()) {
            all.emplace_back(object);
            for (const auto& component : object->Components()) {
                all.emplace_back(component.get());
            }
        }
        return all;
    }
};

TEST_F(SceneManagerTest, LoadsTheSceneListAndAScene)
{
    ASSERT_TRUE(SceneManager::LoadSceneList());
    // The list keeps the names as the file spells them; no ending is added or removed.
    EXPECT_EQ(SceneManager::SceneList(), (std::vector<std::string>{"scenes/Main.json", "scenes/Other"}));

    ASSERT_TRUE(SceneManager::LoadSceneNow(1));

    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    // The scene takes its name from its file, without folder or ending.
    EXPECT_EQ(scene().Name(), "Other");
    EXPECT_NE(scene().Find("Elsewhere"), nullptr);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneManagerTest, ReloadingDestroysEveryObjectOfTheOldSceneAtTheEndOfTheFrame)
{
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    auto* manager = scene().Find("Manager")->GetComponent<SceneTestRunner>();
    // A template copy and an object made in code join the objects from the file, so the reload has
    // three kinds to clear away.
    Instantiate(*manager->levelTemplate);
    GameObject::Create("MadeInCode").transform().SetParent(&scene().Find("Panel")->transform());
    Frames(1);
    const Scene* old = &scene();
    const std::vector<Ref<Object>> before = EverythingInTheScene();
    // Six objects (Manager, Panel, Label, Level01, Runner, MadeInCode), each with its Transform,
    // plus three runners and one target: 6 + 6 + 4 = 16.
    ASSERT_EQ(before.size(), 16u);

    SceneManager::LoadScene(0);
    // The request alone destroys nothing: code running in the rest of the frame can still use the
    // old objects.
    for (const Ref<Object>& object : before) {
        EXPECT_TRUE(object);
    }
    Frames(1);

    for (const Ref<Object>& object : before) {
        EXPECT_FALSE(object);
    }
    EXPECT_NE(&scene(), old);
    // Manager, Panel and Label again, from the file alone.
    EXPECT_EQ(scene().ObjectCount(), 3);
    EXPECT_EQ(scene().Find("MadeInCode"), nullptr);
    EXPECT_EQ(scene().Find("Level01"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneManagerTest, EachLoadReadsTheSceneFileAsItStandsThen)
{
    // Loads of the same text share one parse; an edit between loads is read afresh, and so is going back.
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    EXPECT_NE(scene().Find("Panel/Label"), nullptr);

    // Nothing tells SceneManager about the edit; the load itself has to notice that the text
    // differs.
    WriteAsset("scenes/Main.json", R"({"objects": [{"name": "Edited", "children": [{"name": "Inside"}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    EXPECT_EQ(scene().Find("Panel"), nullptr);
    EXPECT_NE(scene().Find("Edited/Inside"), nullptr);

    // The first text returns after another was loaded in between, so a result kept from the edit
    // must not be used.
    WriteAsset("scenes/Main.json", MainScene);
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    EXPECT_EQ(scene().Find("Edited"), nullptr);
    EXPECT_NE(scene().Find("Panel/Label"), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 3);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneManagerTest, AReloadOfTheSameTextIsANewCopyWhoseReferencesStayInsideIt)
{
    // The second load copies what the first one read: what play did to the first copy is not in it, and
    // references between its roots lead to its own objects.
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    // Held as a Ref so that it can still be asked once the old scene is gone.
    const Ref<GameObject> oldPanel(scene().Find("Panel"));
    // Both an object's own data and a component's field are changed; a copy taken from the played
    // scene instead of from what the file said would show one or the other.
    oldPanel->SetName("Renamed");
    scene().Find("Manager")->GetComponent<SceneTestRunner>()->label = "played";

    ASSERT_TRUE(SceneManager::LoadSceneNow(0));

    Frames(1);
    EXPECT_FALSE(oldPanel);
    GameObject* panel = scene().Find("Panel");
    ASSERT_NE(panel, nullptr);
    auto* manager = scene().Find("Manager")->GetComponent<SceneTestRunner>();
    // Equality with the new panel proves that the link was bound anew for this copy, since the old
    // panel is already dead.
    EXPECT_EQ(manager->links[1], Ref<GameObject>(panel));
    // The scene file gives no label, so the member's default comes back.
    EXPECT_EQ(manager->label, "runner");
    // The template is not copied along with the scene: the new manager refers to the one cached
    // root.
    EXPECT_EQ(manager->levelTemplate, Ref<GameObject>(SceneManager::LoadTemplate("levels/Level01")));
    EXPECT_EQ(scene().ObjectCount(), 3);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneManagerTest, AReloadAfterATemplateWasDestroyedNamesItsNewLoading)
{
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    // The scene text stays the same, so the next load can share its parse, yet the template bound
    // the first time is now gone. A handle carried over from the first load would be dead.
    DestroyImmediate(SceneManager::LoadTemplate("levels/Level01"));

    ASSERT_TRUE(SceneManager::LoadSceneNow(0));

    const Ref<GameObject>& level = scene().Find("Manager")->GetComponent<SceneTestRunner>()->levelTemplate;
    ASSERT_TRUE(level);
    EXPECT_EQ(level, Ref<GameObject>(SceneManager::LoadTemplate("levels/Level01")));
    // The position comes from the template file, so this shows a template that was really read
    // again and not just an empty root.
    EXPECT_EQ(Instantiate(*level).transform().Position(), Vector3(0, 0, 5));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneManagerTest, TemplatesAreLoadedOnceAndStayOutOfTheLiveScene)
{
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    auto* manager = scene().Find("Manager")->GetComponent<SceneTestRunner>();
    GameObject* level = SceneManager::LoadTemplate("levels/Level01");

    ASSERT_NE(level, nullptr);
    EXPECT_EQ(manager->levelTemplate, Ref<GameObject>(level));
    EXPECT_EQ(manager->links[0], Ref<GameObject>(level));
    EXPECT_EQ(manager->links[1], Ref<GameObject>(scene().Find("Panel")));
    // Templates live in a scene of their own that is not live, which is why Find and ObjectCount
    // on the live scene do not see them.
    EXPECT_EQ(&level->GetScene(), &SceneManager::Templates());
    EXPECT_FALSE(SceneManager::Templates().IsLive());
    // The template itself has not been woken; its copy below has, exactly once.
    EXPECT_EQ(level->GetComponent<SceneTestRunner>()->awakes, 0);
    EXPECT_EQ(SceneManager::TemplateNameOf(*level), "levels/Level01");

    GameObject& built = Instantiate(*manager->levelTemplate);
    EXPECT_EQ(&built.GetScene(), &scene());
    EXPECT_EQ(built.transform().Position(), Vector3(0, 0, 5));
    EXPECT_EQ(built.GetComponent<SceneTestRunner>()->awakes, 1);
    // The copy's partner sits on a child of the copy itself, so references inside a template are
    // carried over to the new objects.
    EXPECT_EQ(built.GetComponent<SceneTestRunner>()->partner->gameObject().Parent(), &built);
}

TEST_F(SceneManagerTest, AReloadRebindsTheSameCachedTemplate)
{
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    // LoadTemplate reads the file in full, so the template scene holds Level01 and its child
    // Runner: the 2 expected after the reload. A second loading beside the first would make it 4.
    GameObject* first = SceneManager::LoadTemplate("levels/Level01");
    SceneManager::LoadScene(0);
    Frames(1);

    EXPECT_EQ(scene().Find("Manager")->GetComponent<SceneTestRunner>()->levelTemplate,
              Ref<GameObject>(first));
    EXPECT_EQ(SceneManager::Templates().ObjectCount(), 2);
}

TEST_F(SceneManagerTest, RefusedRequestsLeaveOneLineAndTheSceneAsItWas)
{
    // The template names itself in its own field, the shortest possible cycle.
    WriteAsset("levels/Loop.json", R"({"objects": [{"name": "Loop", "components": [{"type": "SceneTestRunner",
        "fields": {"levelTemplate": {"template": "levels/Loop"}}}]}]})");
    WriteAsset("levels/Broken.json", R"({"objects": [{"name": "Broken", "colour": 1}]})");
    WriteAsset("scenes/UsesBroken.json",
               R"({"objects": [{"name": "A", "components": [{"type": "SceneTestRunner",
        "fields": {"levelTemplate": {"template": "levels/Broken"}}}]}]})");
    SceneManager::SetSceneList({"scenes/Missing.json", "scenes/UsesBroken.json"});
    GameObject& existing = GameObject::Create("Existing");
    const Scene* live = &scene();
    struct Case {
        std::function<void()> request;
        std::string line;
    };
    const std::vector<Case> cases = {
        {[] { SceneManager::LoadScene(2); }, "Scene 2 is not in the scene list (2 scenes): nothing loaded."},
        {[] { SceneManager::LoadScene(-1); },
         "Scene -1 is not in the scene list (2 scenes): nothing loaded."},
        {[] { SceneManager::LoadScene(0); },
         "Scene file 'scenes/Missing.json': file not found in the assets"},
        {[] { SceneManager::LoadTemplate("levels/Loop"); },
         "Template file 'levels/Loop.json': the template 'levels/Loop' includes itself"},
        {[] { SceneManager::LoadTemplate("levels/Absent"); },
         "Template file 'levels/Absent.json': file not found in the assets"},
        {[] { SceneManager::LoadSceneList("scenes/Main.json"); },
         "Scene list 'scenes/Main.json': expected {\"scenes\": [\"scenes/Main.json\", ...]}"},
    };
    for (const Case& c : cases) {
        log.Clear();
        c.request();
        // LoadScene leaves its work to the frame, so one has to run before the log and the scene
        // are judged.
        Frames(1);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.line});
        EXPECT_EQ(&scene(), live);
        EXPECT_EQ(scene().ObjectCount(), 1);
        EXPECT_TRUE(Ref<GameObject>(&existing));
    }
    // Loop was refused part way; nothing of it may stay behind among the templates.
    EXPECT_EQ(SceneManager::Templates().ObjectCount(), 0);
}

} // namespace

TEST_F(SceneManagerTest, ATemplateASceneOnlyRefersToIsReadWhenFirstInstantiated)
{
    // Level02 refers to Level01 in turn, from a child, so the delayed reading can be watched over
    // two levels.
    WriteAsset("levels/Level02.json",
               R"({"objects": [{"name": "Level02", "transform": {"position": [1, 2, 3]},
        "children": [{"name": "Inside", "components": [{"type": "SceneTestRunner",
        "fields": {"levelTemplate": {"template": "levels/Level01"}}}]}]}]})");
    WriteAsset("scenes/Main.json",
               R"({"objects": [{"name": "Manager", "components": [{"type": "SceneTestRunner",
        "fields": {"levelTemplate": {"template": "levels/Level02"}}}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    auto* manager = scene().Find("Manager")->GetComponent<SceneTestRunner>();
    ASSERT_TRUE(manager->levelTemplate);
    EXPECT_EQ(SceneManager::Templates().ObjectCount(), 1) << "only a root to refer to";
    // The root already knows which template it stands for, although its file has not been read.
    EXPECT_EQ(SceneManager::TemplateNameOf(*manager->levelTemplate), "levels/Level02");

    // Instantiating reads the file into that root first, so the copy has the file's name, position
    // and child.
    GameObject& built = Instantiate(*manager->levelTemplate);
    EXPECT_EQ(built.Name(), "Level02");
    EXPECT_EQ(built.transform().Position(), Vector3(1, 2, 3));
    ASSERT_EQ(built.transform().ChildCount(), 1);
    // Its own reference to another template is that template's root, itself still unread.
    const auto* inside = built.transform().GetChild(0).gameObject().GetComponent<SceneTestRunner>();
    EXPECT_EQ(SceneManager::TemplateNameOf(*inside->levelTemplate), "levels/Level01");
    // Level02, its child Inside and the still unread root of Level01 make 3.
    EXPECT_EQ(SceneManager::Templates().ObjectCount(), 3);
    // Asking by name gives back the very roots already referred to, so handles taken before the
    // reading stay good. For Level01 this is also the moment its file is read, which adds its
    // child Runner and makes 4 objects.
    EXPECT_EQ(SceneManager::LoadTemplate("levels/Level02"), manager->levelTemplate.Get());
    EXPECT_EQ(SceneManager::LoadTemplate("levels/Level01"), inside->levelTemplate.Get());
    EXPECT_EQ(SceneManager::Templates().ObjectCount(), 4);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneManagerTest, ABrokenTemplateASceneRefersToFailsWhereItIsInstantiatedWithTheFilesLine)
{
    WriteAsset("levels/Broken.json", R"({"objects": [{"name": "Broken", "colour": 1}]})");
    WriteAsset("scenes/Main.json",
               R"({"objects": [{"name": "Manager", "components": [{"type": "SceneTestRunner",
        "fields": {"levelTemplate": {"template": "levels/Broken"}}}]}]})");
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    const GameObject& broken = *scene().Find("Manager")->GetComponent<SceneTestRunner>()->levelTemplate;
    const int before = scene().ObjectCount();
    // The second attempt must fail the same way: the first may not leave a half-read template
    // behind that then passes for a good one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            Instantiate(broken);
            ADD_FAILURE() << "instantiated";
        } catch (const FormatError& error) {
            EXPECT_STREQ(error.what(),
                         "Template file 'levels/Broken.json': object 'Broken': unknown field 'colour'");
        }
        EXPECT_EQ(scene().ObjectCount(), before);
    }
    // LoadTemplate answers with null and a log line where Instantiate throws. The single line in
    // the log is this call's, so the two exceptions were not logged as well.
    EXPECT_EQ(SceneManager::LoadTemplate("levels/Broken"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "Template file 'levels/Broken.json': object 'Broken': unknown field 'colour'"});
}

TEST_F(SceneManagerTest, PlacingOrReachingIntoABrokenTemplateStillRefusesTheScene)
{
    WriteAsset("levels/Broken.json", R"({"objects": [{"name": "Broken", "colour": 1}]})");
    SceneManager::SetSceneList({"scenes/Reaches.json"});
    // The field wants a component of the template, not just its root. That cannot be bound without
    // reading the file, so the unknown field in it comes to light during the scene load, and
    // LoadSceneNow returns false.
    WriteAsset("scenes/Reaches.json",
               R"({"objects": [{"name": "Manager", "components": [{"type": "SceneTestRunner",
        "fields": {"partner": {"template": "levels/Broken", "component": "SceneTestRunner"}}}]}]})");
    EXPECT_FALSE(SceneManager::LoadSceneNow(0));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "Template file 'levels/Broken.json': object 'Broken': unknown field 'colour'"});
}
