/*
 * Checks reading and writing of scene files. One fixture text with every kind of field is read,
 * instantiated, written and read again, and each stage is compared with the text or with the stage
 * before. The fixture's references point both inside the Level tree and out to World, which is
 * what separates a correct copy from a shallow one. Refusals are seen in two ways: SceneFile
 * throws a FormatError when called directly, while loading through SceneManager returns false and
 * logs the message.
 */
#include "platform/scene/SceneFile.hpp"

#include "SceneTestAssets.hpp"
#include "SceneTestTypes.hpp"
#include "platform/core/Errors.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// An object outside the level (World) and a level tree whose references point inside and outside it.
constexpr const char* Fixture = R"({
  "objects": [
    {"id": 1, "name": "World", "tag": "Ground",
     "components": [{"type": "SceneTestTarget", "fields": {"note": "outside"}}]},
    {"id": 2, "name": "Level",
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "SceneTestRunner", "fields": {
       "flag": true, "count": -4, "speed": 0.1, "precise": 0.125, "label": "lead",
       "mode": "Running", "level": 7, "size": [1, 2], "offset": [0.5, 0, -1], "weights": [1, 2, 3, 4],
       "turn": [0, 45, 0], "tint": [1, 0.5, 0.25], "mesh": "meshes/Leg.mesh",
       "skin": {"resource": "skins/Blue.txt"}, "target": {"ref": 1},
       "partner": {"ref": 4, "component": "SceneTestRunner"},
       "anchor": {"ref": 3, "component": "Transform"},
       "levelTemplate": null,
       "numbers": [1, 2, 3],
       "links": [{"ref": 3}, {"ref": 1}, null],
       "legs": {"spread": 0.75, "points": [[0, 0, 1]], "foot": {"ref": 4}},
       "spare": [{"spread": 0.25}],
       "OnTap": [{"target": 4, "component": "SceneTestRunner", "method": "Tap"},
                 {"target": 1, "method": "Hit"}],
       "OnValue": [{"target": 4, "method": "Value"}]}}],
     "children": [
       {"id": 3, "name": "Body", "active": false},
       {"id": 4, "name": "Partner",
        "components": [{"type": "SceneTestRunner", "enabled": false,
                        "fields": {"partner": {"ref": 2, "component": "SceneTestRunner"}}}]}]}
  ]
})";

// Pointers into one Level tree, whether read from a file or instantiated, so the same checks can
// be run on the original and on its copies. It owns nothing and is valid only as long as the tree
// lives.
struct Level {
    GameObject* root;
    SceneTestRunner* runner;
    GameObject* body;
    GameObject* partnerObject;
    SceneTestRunner* partner;
};

// Relies on the order of children in the fixture: Body is child 0 and Partner is child 1.
// Reordering them there breaks each test that uses this.
Level PiecesOf(GameObject& root)
{
    GameObject& body = root.transform().GetChild(0).gameObject();
    GameObject& partner = root.transform().GetChild(1).gameObject();
    return {&root, root.GetComponent<SceneTestRunner>(), &body, &partner,
            partner.GetComponent<SceneTestRunner>()};
}

class SceneFileTest : public SceneDataTest {
protected:
    // Blue is the skin the fixture refers to. Bad exists as a file but its content is rejected,
    // which lets a refusal case tell a bad resource from a missing one.
    SceneFileTest()
    {
        WriteAsset("skins/Blue.txt", "blue");
        WriteAsset("skins/Bad.txt", "bad");
    }

    // Reads straight into the live scene and returns the roots in file order: World first, then
    // Level.
    std::vector<GameObject*> LoadFixture()
    {
        return SceneFile::Read("scenes/Fixture.json", Fixture, scene());
    }
};

TEST_F(SceneFileTest, ReadsEveryKindOfField)
{
    const auto roots = LoadFixture();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->Tag(), "Ground");
    const Level level = PiecesOf(*roots[1]);
    const SceneTestRunner& r = *level.runner;
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.count, -4);
    // 0.1 has no exact binary form, so the value is compared with the float 0.1f and not with the
    // double.
    EXPECT_EQ(r.speed, 0.1f);
    EXPECT_EQ(r.precise, 0.125);
    EXPECT_EQ(r.label, "lead");
    // The file may give an enum by name, as here, or by number, as for level, where 7 stands for
    // High.
    EXPECT_EQ(r.mode, SceneTestMode::Running);
    EXPECT_EQ(r.level, SceneTestLevel::High);
    EXPECT_EQ(r.size, Vector2(1, 2));
    EXPECT_EQ(r.offset, Vector3(0.5f, 0, -1));
    EXPECT_EQ(r.weights, Vector4(1, 2, 3, 4));
    // The angle goes from degrees into a rotation and back, so it is compared with a tolerance.
    EXPECT_NEAR(r.turn.EulerAngles().y, 45.0f, 1e-3f);
    // Three numbers are enough for a colour; the alpha left out becomes 1.
    EXPECT_EQ(r.tint, Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(r.mesh.name, "meshes/Leg.mesh");
    ASSERT_TRUE(r.skin);
    EXPECT_EQ(r.skin->text, "blue");
    EXPECT_EQ(r.target, Ref<GameObject>(roots[0]));
    EXPECT_EQ(r.partner, Ref<SceneTestRunner>(level.partner));
    EXPECT_EQ(r.anchor, Ref<Transform>(&level.body->transform()));
    EXPECT_FALSE(r.levelTemplate);
    EXPECT_EQ(r.numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(r.links.size(), 3u);
    EXPECT_EQ(r.links[0], Ref<GameObject>(level.body));
    EXPECT_EQ(r.links[1], Ref<GameObject>(roots[0]));
    // A null in a list is an empty reference that keeps its place, so the list still has three
    // entries.
    EXPECT_FALSE(r.links[2]);
    EXPECT_EQ(r.legs.spread, 0.75f);
    EXPECT_EQ(r.legs.points, std::vector<Vector3>{Vector3(0, 0, 1)});
    // The entry is only {"ref": 4}, without a component. The type of the field decides that the
    // object's transform is meant.
    EXPECT_EQ(r.legs.foot, Ref<Transform>(&level.partnerObject->transform()));
    ASSERT_EQ(r.spare.size(), 1u);
    EXPECT_EQ(r.spare[0].spread, 0.25f);
    // The second entry names no component either, just target 1 and "Hit"; the method is then
    // looked up on the object's components.
    EXPECT_EQ(r.OnTap.PersistentListenerCount(), 2);
    EXPECT_EQ(r.OnValue.PersistentListenerCount(), 1);
    // Inactive and switched off are separate states: Body is inactive as an object, while Partner
    // stays active and only its runner is disabled.
    EXPECT_FALSE(level.body->ActiveSelf());
    EXPECT_FALSE(level.partner->Enabled());
    EXPECT_EQ(level.root->transform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(level.root->transform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(level.root->transform().LocalEulerAngles().y, 90.0f, 1e-3f);
}

// World comes first in the file, so if objects woke while they were being read, its target would
// find no runner at all. The components note what they see in Awake, and those notes are compared
// here.
TEST_F(SceneFileTest, EveryObjectIsInTheLiveSceneBeforeTheFirstAwake)
{
    // The counter is static and carries over from other tests, so only its growth is meaningful.
    const int before = SceneTestRunner::TotalAwakes();
    const auto roots = LoadFixture();
    const Level level = PiecesOf(*roots[1]);

    // The file holds two runners, one of them switched off, and World's target saw 1.
    EXPECT_EQ(roots[0]->GetComponent<SceneTestTarget>()->runnersAtAwake, 1);
    EXPECT_EQ(level.runner->awakes, 1);
    EXPECT_TRUE(level.runner->partnerSetAtAwake);
    // Both children were attached before the parent woke, including the inactive Body.
    EXPECT_EQ(level.runner->childrenAtAwake, 2);
    // The partner's runner is disabled and still wakes, which makes the total below 2: one for
    // Level and one for Partner.
    EXPECT_EQ(level.partner->awakes, 1);
    EXPECT_EQ(SceneTestRunner::TotalAwakes() - before, 2);
    ASSERT_EQ(scene().Roots().size(), 2u);
    EXPECT_EQ(scene().Roots()[0], &roots[0]->transform());
    EXPECT_EQ(scene().Roots()[1], &roots[1]->transform());
    // World, Level, Body and Partner.
    EXPECT_EQ(scene().ObjectCount(), 4);
}

// Copies the Level tree without World. References to objects in the tree must move to the
// counterpart in the same copy, and references to World must stay as they are. Two copies are made
// so that a reference that lands in the other copy is caught too.
TEST_F(SceneFileTest, InstantiatedTwiceEachCopyPointsIntoItselfAndOutsideReferencesStay)
{
    const auto roots = LoadFixture();
    GameObject& world = *roots[0];
    SceneTestTarget& outside = *world.GetComponent<SceneTestTarget>();
    const Level original = PiecesOf(*roots[1]);

    const Level copies[] = {PiecesOf(Instantiate(*original.root)), PiecesOf(Instantiate(*original.root))};

    for (const Level& copy : copies) {
        const SceneTestRunner& r = *copy.runner;
        EXPECT_NE(copy.root, original.root);
        EXPECT_EQ(r.partner, Ref<SceneTestRunner>(copy.partner));
        // The two runners refer to each other, so the copy has to resolve a circle: neither can be
        // finished before the other exists.
        EXPECT_EQ(copy.partner->partner, Ref<SceneTestRunner>(copy.runner));
        EXPECT_EQ(r.anchor, Ref<Transform>(&copy.body->transform()));
        EXPECT_EQ(r.links[0], Ref<GameObject>(copy.body));
        EXPECT_EQ(r.legs.foot, Ref<Transform>(&copy.partnerObject->transform()));
        EXPECT_EQ(r.target, Ref<GameObject>(&world));
        // A resource is not part of the tree, so the copy refers to the same skin as the original.
        EXPECT_EQ(r.skin, original.runner->skin);
        EXPECT_EQ(r.links[1], Ref<GameObject>(&world));
        // Event targets follow the same rule as fields: the first lies in the tree and moves with
        // it, the second is World's component and stays.
        EXPECT_EQ(r.OnTap.GetPersistentTarget(0), Ref<Object>(copy.partner));
        EXPECT_EQ(r.OnTap.GetPersistentTarget(1), Ref<Object>(&outside));
        EXPECT_EQ(r.label, "lead");
        EXPECT_EQ(r.legs.points, original.runner->legs.points);
        EXPECT_FALSE(copy.body->ActiveSelf());
        EXPECT_FALSE(copy.partner->Enabled());
        EXPECT_EQ(r.awakes, 1);
        // The references were already redirected when Awake ran, not patched in afterwards.
        EXPECT_TRUE(r.partnerSetAtAwake);
    }
    EXPECT_NE(copies[0].partner, copies[1].partner);

    // Invoking one copy's OnTap reaches that copy's partner and the shared target outside. The
    // partner takes the call although its runner is switched off.
    copies[0].runner->OnTap.Invoke();
    copies[1].runner->OnValue.Invoke(4.0f);
    EXPECT_EQ(copies[0].partner->taps, 1);
    EXPECT_EQ(copies[1].partner->taps, 0);
    EXPECT_EQ(original.partner->taps, 0);
    // Only the first copy invoked OnTap. Invoking it on the second as well would make this 2, as
    // both share this target.
    EXPECT_EQ(outside.hits, 1);
    EXPECT_EQ(copies[1].partner->lastValue, 4.0f);
    EXPECT_EQ(original.partner->lastValue, 0.0f);
}

// Goes from objects to text, back to objects and to text again. Equal texts show that nothing the
// writer puts out is lost or altered by the reader; the single checks after that guard against a
// loss that both texts would share.
TEST_F(SceneFileTest, WritingWhatWasReadGivesAFileThatReadsBackTheSame)
{
    const auto roots = LoadFixture();
    const std::string written = SceneFile::Write(roots);

    // A separate scene keeps the second set of objects apart from the fixture that is still live.
    Scene storage("Again", false);
    const auto again = SceneFile::Read("scenes/Again.json", written, storage);

    EXPECT_EQ(SceneFile::Write(again), written);
    const Level level = PiecesOf(*again[1]);
    EXPECT_EQ(level.runner->partner, Ref<SceneTestRunner>(level.partner));
    EXPECT_EQ(level.runner->target, Ref<GameObject>(again[0]));
    // The fixture gave this listener without a component, yet after the round trip it is still
    // bound to World's target component.
    EXPECT_EQ(level.runner->OnTap.GetPersistentTarget(1),
              Ref<Object>(again[0]->GetComponent<SceneTestTarget>()));
    EXPECT_EQ(level.runner->speed, 0.1f);
    EXPECT_EQ(level.runner->skin, PiecesOf(*roots[1]).runner->skin);
    EXPECT_NE(written.find(R"("skin": {"resource": "skins/Blue.txt"})"), std::string::npos);
    // Each enum goes back in the form the fixture used: mode by its name, level as the plain
    // number 7.
    EXPECT_NE(written.find(R"("mode": "Running")"), std::string::npos);
    EXPECT_NE(written.find(R"("level": 7)"), std::string::npos);
    // The comma in the search text matters: it rules out a longer number such as 0.10000000149,
    // which is the float widened to a double.
    EXPECT_NE(written.find(R"("speed": 0.1,)"), std::string::npos);
    EXPECT_NE(written.find(R"("rotation": [)"), std::string::npos);
}

// Ids are counted over the tree, parents before children: Root 1, Arm 2, Hand 3. Only Hand is
// referred to, so only id 3 is written, and the gap is not closed.
TEST_F(SceneFileTest, WritingLeavesOutDefaultsAndTheIdsNobodyRefersTo)
{
    Scene storage("Storage", false);
    GameObject& root = storage.CreateGameObject("Root");
    GameObject& arm = storage.CreateGameObject("Arm");
    GameObject& hand = storage.CreateGameObject("Hand");
    arm.transform().SetParent(&root.transform(), false);
    hand.transform().SetParent(&arm.transform(), false);
    auto& runner = root.AddComponent<SceneTestRunner>();
    runner.speed = 4;
    runner.anchor = &hand.transform();
    runner.spare.resize(2);
    // Only the second element differs from the defaults. The first must still be written as {}
    // because dropping it would shift the second to index 0.
    runner.spare[1].spread = 2;
    // A component with nothing but defaults is written as its type alone, without "fields".
    arm.AddComponent<SceneTestRunner>();
    // Naming the root is enough; the writer reaches Arm and Hand through the children.
    GameObject* roots[] = {&root};

    const std::string written = SceneFile::Write(roots);

    // The comparison covers layout too: small values stay on one line, longer ones are broken over
    // several, and the text ends with a newline.
    EXPECT_EQ(written, R"({
  "objects": [
    {
      "name": "Root",
      "components": [
        {
          "type": "SceneTestRunner",
          "fields": {
            "speed": 4.0,
            "anchor": {"ref": 3, "component": "Transform"},
            "spare": [{}, {"spread": 2.0}]
          }
        }
      ],
      "children": [
        {"name": "Arm", "components": [{"type": "SceneTestRunner"}], "children": [{"id": 3, "name": "Hand"}]}
      ]
    }
  ]
}
)");
    Scene again("Again", false);
    const auto read = SceneFile::Read("scenes/Again.json", written, again);
    const auto& copy = *read[0]->GetComponent<SceneTestRunner>();
    EXPECT_EQ(copy.speed, 4.0f);
    // What the file leaves out is filled in by the component's own defaults: the label "runner",
    // the white tint and a spread of 0.5. Changing such a default therefore changes the meaning of
    // files already written.
    EXPECT_EQ(copy.label, "runner");
    EXPECT_EQ(copy.tint, Color::White());
    ASSERT_EQ(copy.spare.size(), 2u);
    EXPECT_EQ(copy.spare[0].spread, 0.5f);
    EXPECT_EQ(copy.spare[1].spread, 2.0f);
    EXPECT_EQ(copy.anchor->gameObject().Name(), "Hand");
}

TEST_F(SceneFileTest, WritingRefusesWhatAFileCannotHold)
{
    GameObject& outside = GameObject::Create("Outside");
    GameObject& root = GameObject::Create("Root");
    // The target is a live object but is not among the roots handed to Write, so it would have no
    // id in the file to refer to.
    root.AddComponent<SceneTestRunner>().target = &outside;
    GameObject* only[] = {&root};
    try {
        SceneFile::Write(only);
        // Reached only if Write returns; without it a missing exception would go unnoticed.
        FAIL() << "written";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(),
                     "Can't write scene data: object 'Root': component 'SceneTestRunner': field "
                     "'target': reference to 'Outside' outside the written objects");
    }

    // The component type is not registered, so a file naming it could not be read back.
    GameObject& plain = GameObject::Create("Plain");
    plain.AddComponent<SceneTestUnregistered>();
    GameObject* unregistered[] = {&plain};
    EXPECT_THROW(SceneFile::Write(unregistered), FormatError);
}

// Each refused file: the one line of its kind, and the scene exactly as it was.
TEST_F(SceneFileTest, ARefusedFileGivesOneLineAndLeavesTheSceneUntouched)
{
    struct Case {
        const char* file;
        const char* line;
    };
    const std::string head = "Scene file 'scenes/Bad.json': ";
    // Places the given fields on a runner of Panel, id 2, below Root, id 1, which has a
    // SceneTestTarget. In the cases ids 1 and 2 are thus valid while 9 is unknown, and the
    // messages start with "object 'Root/Panel'".
    const auto runner = [](const char* fields) {
        return std::string(
                   R"({"objects": [{"id": 1, "name": "Root", "components": [{"type": "SceneTestTarget"}],
          "children": [{"id": 2, "name": "Panel", "components": [{"type": "SceneTestRunner", "fields": )") +
               fields + "}]}]}]}";
    };
    // Field paths grow with the nesting: a wrong name in a record is "legs.spred", a point in a
    // list of records "spare[0].points[0]". The count 3000000000 is above the int limit of
    // 2147483647 and is refused with the same words as 1.5. A reference can fail in three ways: no
    // such id, an object without the type the field needs, or an object without the component
    // named in the entry. In the last case the stray brace is the 14th character, hence column 14.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"objects": [{"name": "Root", "children": [{"name": "Panel", "components": [{"type": "Imag"}]}]}]})",
         "object 'Root/Panel': unknown component type 'Imag'"},
        {runner(R"({"colour": 1})"),
         "object 'Root/Panel': component 'SceneTestRunner': unknown field 'colour'"},
        {runner(R"({"legs": {"spred": 1}})"),
         "object 'Root/Panel': component 'SceneTestRunner': unknown field 'legs.spred'"},
        {runner(R"({"tint": "red"})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'tint': bad value "
         "\"red\", expected [r, g, b] or [r, g, b, a]"},
        {runner(R"({"spare": [{"points": [[0, 0]]}]})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'spare[0].points[0]': bad value [0,0], "
         "expected "
         "[x, y, z]"},
        {runner(R"({"mode": "Flying"})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'mode': bad "
         "value \"Flying\", expected one of Idle, Running, Done"},
        {runner(R"({"count": 3000000000})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'count': bad "
         "value 3000000000, expected an integer"},
        {runner(R"({"count": 1.5})"), "object 'Root/Panel': component 'SceneTestRunner': field 'count': bad "
                                      "value 1.5, expected an integer"},
        {runner(R"({"target": {"ref": 9}})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'target': unknown reference 9"},
        {runner(R"({"partner": {"ref": 1}})"), "object 'Root/Panel': component 'SceneTestRunner': field "
                                               "'partner': unknown reference 1 (object 'Root'): not a "
                                               "'SceneTestRunner'"},
        {runner(R"({"anchor": {"ref": 1, "component": "Rigidbody"}})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'anchor': unknown reference 1 (object "
         "'Root'): "
         "no component 'Rigidbody'"},
        {runner(R"({"mesh": "meshes/Arm.mesh"})"), "object 'Root/Panel': component 'SceneTestRunner': field "
                                                   "'mesh': missing resource 'meshes/Arm.mesh'"},
        {runner(R"({"skin": {"resource": "skins/Green.txt"}})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'skin': missing resource "
         "'skins/Green.txt'"},
        {runner(R"({"skin": {"resource": "skins/Bad.txt"}})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'skin': resource 'skins/Bad.txt': not a "
         "skin"},
        {runner(R"({"levelTemplate": {"template": "levels/Nowhere"}})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'levelTemplate': missing template "
         "'levels/Nowhere'"},
        {runner(R"({"OnTap": [{"target": 1, "component": "SceneTestTarget", "method": "Hop"}]})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'OnTap[0]': unknown method 'Hop' on "
         "'SceneTestTarget'"},
        {runner(R"({"OnTap": [{"target": 2, "component": "SceneTestRunner", "method": "Value"}]})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'OnTap[0]': method 'Value' of "
         "'SceneTestRunner' does not fit this event"},
        {runner(R"({"OnTap": [{"target": 1, "method": "Tap"}]})"),
         "object 'Root/Panel': component 'SceneTestRunner': field 'OnTap[0]': unknown method 'Tap' on object "
         "'Root'"},
        {R"({"objects": [{"name": "Root", "colour": 1}]})", "object 'Root': unknown field 'colour'"},
        {R"({"objects": [{"name": "Root", "transform": {"position": [1, "x", 3]}}]})",
         "object 'Root': field 'transform.position': bad value [1,\"x\",3], expected [x, y, z]"},
        {R"({"objects": [{"id": 1, "name": "Root", "children": [{"id": 1, "name": "B"}]}]})",
         "object 'Root/B': field 'id': duplicate id 1 (also object 'Root')"},
        {R"({"objects": [{"name": "Root", "components": [{"type": "SceneTestTarget", "enabled": true}]}]})",
         "object 'Root': component 'SceneTestTarget': unknown field 'enabled' (only behaviours can be "
         "switched "
         "off)"},
        {R"({"scene": []})", "unknown field 'scene'"},
        {R"({"objects": [}")",
         "not valid JSON: parse error at line 1, column 14: syntax error while parsing value "
         "- unexpected '}'; expected '[', '{', or a literal"},
    };
    GameObject& existing = GameObject::Create("Existing");
    existing.AddComponent<SceneTestRunner>();
    // Lets the existing runner settle before its awakes are counted, so that it cannot be mistaken
    // for one from a refused file.
    Frames(1);
    SceneManager::SetSceneList({"scenes/Bad.json"});
    const Scene* live = &scene();
    const int awakes = SceneTestRunner::TotalAwakes();

    for (const auto& [file, line] : cases) {
        WriteAsset("scenes/Bad.json", file);
        log.Clear();

        EXPECT_FALSE(SceneManager::LoadSceneNow(0));
        // Runs a frame after the refusal, so work that was merely postponed would show in the
        // checks below.
        Frames(1);

        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{head + line});
        EXPECT_EQ(&scene(), live);
        EXPECT_EQ(scene().ObjectCount(), 1);
        EXPECT_EQ(scene().Roots()[0], &existing.transform());
        // A file can be refused at its deepest object, after others were read. The unchanged count
        // shows that none of those was woken.
        EXPECT_EQ(SceneTestRunner::TotalAwakes(), awakes);
    }
}

TEST_F(SceneFileTest, ATemplateFileHoldsOneRoot)
{
    try {
        // The same text would do as a scene, where several roots are allowed; the kind passed at
        // the end makes the second root an error.
        SceneFile::Read("levels/Two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})", scene(),
                        SceneFileKind::Template);
        FAIL() << "read";
    } catch (const FormatError& error) {
        EXPECT_STREQ(
            error.what(),
            "Template file 'levels/Two.json': a template holds exactly one root object, this file has 2");
    }
    // Neither A nor B is left behind in the scene that was passed in.
    EXPECT_EQ(scene().ObjectCount(), 0);
}

} // namespace
