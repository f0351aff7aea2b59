// Prefab instances in scene files: a copy of the prefab's tree with its own references, then the
// overrides of the instancing file; nested instances and variants; one located line for every refusal.
#include "SceneTestAssets.hpp"
#include "SceneTestTypes.hpp"
#include "platform/scene/SceneManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// A piece whose runner points at its own arm; the arm holds a hand.
constexpr const char* Piece = R"({"objects": [
  {"name": "Piece", "tag": "Shape",
   "components": [{"type": "SceneTestRunner", "fields": {
     "speed": 2, "label": "piece", "partner": {"ref": 2, "component": "SceneTestRunner"}, "legs": {"spread": 0.25}}}],
   "children": [
     {"id": 2, "name": "Arm", "transform": {"position": [0, 1, 0]}, "components": [{"type": "SceneTestRunner"}],
      "children": [{"name": "Hand", "components": [{"type": "SceneTestTarget", "fields": {"note": "open"}}]}]}]}
]})";

class SceneFileInstancesTest : public SceneDataTest {
protected:
    // Instances name the prefab without its extension: "prefabs/Piece" finds this file. It is
    // written for each test, before any scene that uses it is loaded.
    SceneFileInstancesTest() { WriteAsset("prefabs/Piece.json", Piece); }

    /// Loads `text` as scene 0; false when refused.
    bool LoadScene(const std::string& text)
    {
        // Each call overwrites the same file, so a test can load many variants in turn and every
        // message names the same path.
        WriteAsset("scenes/Level.json", text);
        SceneManager::SetSceneList({"scenes/Level.json"});
        return SceneManager::LoadSceneNow(0);
    }

    static SceneTestRunner& RunnerAt(GameObject* object)
    {
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<SceneTestRunner>();
    }
};

// Places one bare instance and one with overrides side by side, so that a value leaking from one
// copy to the other, or back into the prefab, would show. Ids belong to the file that states them:
// ref 2 inside the prefab means the arm of that copy, while refs 1 and 5 in the scene file mean
// World and the second instance.
TEST_F(SceneFileInstancesTest, AnInstanceIsACopyOfThePrefabWithTheOverridesOfTheFileOnTop)
{
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "World", "components": [{"type": "SceneTestTarget"}]},
      {"name": "Level", "children": [
        {"instance": "prefabs/Piece"},
        {"instance": "prefabs/Piece", "id": 5, "overrides": {
          "name": "Second", "tag": "Obstacle", "transform": {"position": [1, 2, 3]},
          "SceneTestRunner": {"speed": 7, "target": {"ref": 1}, "legs": {"points": [[1, 2, 3]]}},
          "children": {"Arm/Hand": {"active": false, "SceneTestTarget": {"note": "changed"}}}}}]},
      {"name": "Pointer", "components": [{"type": "SceneTestRunner", "fields": {"target": {"ref": 5}}}]}
    ]})"));

    GameObject* first = scene().Find("Level/Piece");
    GameObject* second = scene().Find("Level/Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    SceneTestRunner& plain = RunnerAt(first);
    EXPECT_EQ(first->Tag(), "Shape");
    EXPECT_EQ(plain.speed, 2);
    EXPECT_EQ(plain.label, "piece");
    EXPECT_EQ(plain.partner, Ref<SceneTestRunner>(&RunnerAt(scene().Find("Level/Piece/Arm"))))
        << "the prefab's own references point into each copy";
    // The overrides of the second instance change the note of its own hand only; this one keeps
    // "open".
    EXPECT_EQ(scene().Find("Level/Piece/Arm/Hand")->GetComponent<SceneTestTarget>()->note, "open");

    SceneTestRunner& changed = RunnerAt(second);
    EXPECT_EQ(second->Tag(), "Obstacle");
    // The prefab's root has no transform entry, so this position comes from the override alone.
    EXPECT_EQ(second->transform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(changed.speed, 7);
    EXPECT_EQ(changed.label, "piece") << "a field left out keeps the prefab's value";
    // The override of legs names points only. Were the record replaced as a whole, the 0.25 of the
    // prefab would be lost.
    EXPECT_EQ(changed.legs.spread, 0.25f) << "a record is overridden field by field";
    EXPECT_EQ(changed.legs.points, std::vector<Vector3>{Vector3(1, 2, 3)});
    // A reference in an override is resolved among the ids of the scene file, so 1 is World even
    // though World lies outside the instance.
    EXPECT_EQ(changed.target, Ref<GameObject>(scene().Find("World")));
    EXPECT_EQ(changed.partner, Ref<SceneTestRunner>(&RunnerAt(scene().Find("Level/Second/Arm"))));
    // Child 0 of the piece is Arm and child 0 of Arm is Hand, the object addressed by the override
    // path "Arm/Hand".
    GameObject& hand = second->transform().GetChild(0).GetChild(0).gameObject();
    EXPECT_FALSE(hand.ActiveSelf());
    EXPECT_EQ(hand.GetComponent<SceneTestTarget>()->note, "changed");

    // The id on an instance stands for the root object of the copy, so ref 5 arrives at Second.
    EXPECT_EQ(RunnerAt(scene().Find("Pointer")).target, Ref<GameObject>(second)) << "an instance takes an id";
    EXPECT_EQ(plain.awakes, 1);
    EXPECT_EQ(changed.awakes, 1);
    // Looks at the prefab after both copies were made: speed is still 2, not the 7 of the
    // override, and its runner has not been woken.
    GameObject* prefab = SceneManager::LoadTemplate("prefabs/Piece");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(RunnerAt(prefab).speed, 2) << "the prefab itself is untouched";
    EXPECT_EQ(RunnerAt(prefab).awakes, 0);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneFileInstancesTest, PrefabsInstancePrefabsAndAVariantOverridesItsBase)
{
    // A variant is a prefab whose single root is itself an instance. This one renames the piece,
    // sets count on its root and stretches its arm.
    WriteAsset("prefabs/Long.json", R"({"objects": [
      {"instance": "prefabs/Piece", "overrides": {"name": "Long", "SceneTestRunner": {"count": 3},
        "children": {"Arm": {"transform": {"scale": [1, 4, 1]}}}}}]})");
    // Ids 2 and 3 sit on the instances, so the links of Pair lead to the roots of the two copies.
    // They do not clash with the id 2 that Piece uses for its own arm.
    WriteAsset("prefabs/Pair.json", R"({"objects": [
      {"name": "Pair", "components": [{"type": "SceneTestRunner", "fields": {"links": [{"ref": 2}, {"ref": 3}]}}],
       "children": [
         {"instance": "prefabs/Long", "id": 2, "overrides": {"name": "Left"}},
         {"instance": "prefabs/Long", "id": 3, "overrides": {"name": "Right", "SceneTestRunner": {"count": 4}}}]}]})");

    // The path follows the names as Pair leaves them, so "Right" works here although the object is
    // called Long in the variant and Piece in the base.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"instance": "prefabs/Pair", "overrides": {"children": {"Right/Arm": {"SceneTestRunner": {"label": "last"}}}}}
    ]})"));

    GameObject* pair = scene().Find("Pair");
    ASSERT_NE(pair, nullptr);
    GameObject* left = scene().Find("Pair/Left");
    GameObject* right = scene().Find("Pair/Right");
    EXPECT_EQ(RunnerAt(pair).links, (std::vector<Ref<GameObject>>{left, right}));
    // Left takes count 3 from the variant. Right gets the same 3 first and then the 4 that Pair
    // lays over it: the outermost file wins.
    EXPECT_EQ(RunnerAt(left).count, 3);
    EXPECT_EQ(RunnerAt(right).count, 4);
    EXPECT_EQ(RunnerAt(left).speed, 2) << "the base's values under the variant's";
    // The scale was set by the variant. The label override that the scene puts on the same arm
    // leaves it in place.
    EXPECT_EQ(scene().Find("Pair/Right/Arm")->transform().LocalScale(), Vector3(1, 4, 1));
    EXPECT_EQ(RunnerAt(scene().Find("Pair/Right/Arm")).label, "last");
    // Piece gives the arm's runner no fields, so Left keeps the default label of the component,
    // while only Right was changed to "last".
    EXPECT_EQ(RunnerAt(scene().Find("Pair/Left/Arm")).label, "runner");
    // After three levels of instancing the reference from the base still ends in the copy it
    // belongs to, not in Left or in a prefab.
    EXPECT_EQ(RunnerAt(right).partner, Ref<SceneTestRunner>(&RunnerAt(scene().Find("Pair/Right/Arm"))));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Loads one faulty scene after another and compares the complete error log with the expected line.
// The helper prefabs below each carry one trait a case needs.
TEST_F(SceneFileInstancesTest, ARefusedInstanceGivesOneLocatedLineAndLeavesTheSceneUntouched)
{
    // Two siblings of the same name make the path "Leg" ambiguous. The prefab is valid in itself;
    // only an override that uses the path is refused.
    WriteAsset("prefabs/Twins.json",
               R"({"objects": [{"name": "Twins", "children": [{"name": "Leg"}, {"name": "Leg"}]}]})");
    WriteAsset("prefabs/Broken.json", R"({"objects": [{"name": "Broken", "colour": 1}]})");
    // The prefab has one node and is accepted. Its case empties the list by an override, which
    // shows that the component's own demands are checked again after overrides are applied.
    WriteAsset(
        "prefabs/Curve.json",
        R"({"objects": [{"name": "Curve", "components": [{"type": "Spline", "fields": {"nodes": [[0, 0, 0]]}}]}]})");
    WriteAsset("prefabs/Self.json",
               R"({"objects": [{"name": "Self", "children": [{"instance": "prefabs/Self"}]}]})");
    // A and B instance each other, so the cycle only closes at the second visit to A.
    WriteAsset("prefabs/A.json", R"({"objects": [{"name": "A", "children": [{"instance": "prefabs/B"}]}]})");
    WriteAsset("prefabs/B.json", R"({"objects": [{"name": "B", "children": [{"instance": "prefabs/A"}]}]})");
    // Puts the instance under a parent named Level, so the object paths in the messages start with
    // "Level/".
    const auto level = [](const std::string& instance) {
        return R"({"objects": [{"name": "Level", "children": [)" + instance + "]}]}";
    };
    // Shorthand for an instance of Piece that differs only in the text of its overrides.
    const auto piece = [&](const std::string& overrides) {
        return level(R"({"instance": "prefabs/Piece", "overrides": )" + overrides + "}");
    };
    const std::string scene0 = "Scene file 'scenes/Level.json': ";
    // The expected paths show how an object is named before it exists. With a malformed instance
    // entry only its index is known, giving "Level/#0". Otherwise the last part of the prefab path
    // serves, as in "Level/Nowhere", and an overridden name replaces it, as in "Level/Renamed".
    // The last three cases begin with "Template file" because the fault lies in the prefab. For
    // the cycle of A and B the chain lists every file from the first A to the second.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {level(R"({"instance": "prefabs/Nowhere"})"),
         scene0 + "object 'Level/Nowhere': field 'instance': missing prefab 'prefabs/Nowhere'"},
        {level(R"({"instance": 3})"), scene0 + "object 'Level/#0': field 'instance': bad value 3, expected a "
                                               "prefab name"},
        {level(R"({"instance": "prefabs/Piece", "children": []})"),
         scene0 + "object 'Level/#0': unknown field 'children' (an instance has \"instance\", \"id\" and "
                  "\"overrides\")"},
        {level(R"({"instance": "prefabs/Piece", "overrides": []})"),
         scene0 + "object 'Level/#0': field 'overrides': bad value [], expected an object of overrides"},
        {piece(R"({"colour": 1})"),
         scene0 + "object 'Level/Piece': unknown override 'colour': expected name, tag, active, transform, "
                  "children or a component type"},
        {piece(R"({"SceneTestTarget": {"note": "x"}})"),
         scene0 + "object 'Level/Piece': no component 'SceneTestTarget' on this object of prefab "
                  "'prefabs/Piece'"},
        {piece(R"({"SceneTestRunner": {"speed": "fast"}})"),
         scene0 + "object 'Level/Piece': component 'SceneTestRunner': field 'speed': bad value \"fast\", "
                  "expected a number"},
        {piece(R"({"SceneTestRunner": {"sped": 1}})"),
         scene0 + "object 'Level/Piece': component 'SceneTestRunner': unknown field 'sped'"},
        {piece(R"({"SceneTestRunner": {"target": {"ref": 9}}})"),
         scene0 + "object 'Level/Piece': component 'SceneTestRunner': field 'target': unknown reference 9"},
        {piece(R"({"name": "Renamed", "transform": {"position": [1]}})"),
         scene0 + "object 'Level/Renamed': field 'transform.position': bad value [1], expected [x, y, z]"},
        {piece(R"({"children": {"Arm/Foot": {}}})"),
         scene0 + "object 'Level/Piece': field 'children': no object 'Arm/Foot' in prefab 'prefabs/Piece'"},
        {piece(R"({"children": {"Arm": {"SceneTestRunner": {"count": 1.5}}}})"),
         scene0 + "object 'Level/Piece/Arm': component 'SceneTestRunner': field 'count': bad value 1.5, "
                  "expected an integer"},
        {level(R"({"instance": "prefabs/Twins", "overrides": {"children": {"Leg": {"active": false}}}})"),
         scene0 + "object 'Level/Twins': field 'children': two objects at 'Leg' in prefab 'prefabs/Twins': "
                  "rename one to tell them apart"},
        {level(R"({"instance": "prefabs/Curve", "overrides": {"Spline": {"nodes": []}}})"),
         scene0 +
             "object 'Level/Curve': component 'Spline': field 'nodes': a curve needs at least one node to "
             "be sampled"},
        {level(R"({"instance": "prefabs/Broken"})"),
         "Template file 'prefabs/Broken.json': object 'Broken': unknown field 'colour'"},
        {level(R"({"instance": "prefabs/Self"})"),
         "Template file 'prefabs/Self.json': object 'Self/Self': field 'instance': instance cycle: "
         "prefabs/Self.json -> prefabs/Self.json"},
        {level(R"({"instance": "prefabs/A"})"),
         "Template file 'prefabs/B.json': object 'B/A': field 'instance': instance cycle: prefabs/A.json -> "
         "prefabs/B.json -> prefabs/A.json"},
    };
    // One object of known origin makes the later count meaningful: 1 means that nothing was added
    // and nothing removed.
    GameObject& existing = GameObject::Create("Existing");
    const Scene* live = &scene();
    for (const auto& [file, line] : cases) {
        // Clearing before each load ties the logged line to this case alone.
        log.Clear();
        EXPECT_FALSE(LoadScene(file)) << line;
        // Comparing the whole list rejects a missing line as well as a second one that follows
        // from the first.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{line});
        // The same address means that the live scene was not swapped for another one.
        EXPECT_EQ(&scene(), live);
        EXPECT_EQ(scene().ObjectCount(), 1);
        EXPECT_TRUE(Ref<GameObject>(&existing));
    }
}

} // namespace
