// Reading scene files that are hostile or broken in ways a hand edit can produce: each is refused with
// one located line, the process survives, and the scene stays as it was.
#include "platform/scene/SceneFile.hpp"

#include "SceneTestAssets.hpp"
#include "SceneTestTypes.hpp"
#include "platform/scene/SceneManager.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// A root object whose runner component has the given fields.
std::string Runner(const std::string& fields)
{
    // The argument is pasted in as raw JSON and must be a complete object with its own braces,
    // such as {"speed": 2}.
    return R"({"objects": [{"name": "Root", "components": [{"type": "SceneTestRunner", "fields": )" + fields +
           "}]}]}";
}

// `depth` objects, each the only child of the one before, all named "n".
std::string Chain(int depth)
{
    // Chain(2) gives an object "n" whose children list holds a second "n" with an empty list. The
    // text opens 2 + 2 * depth brackets: two for the file itself and two for each object.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) {
        text += R"({"name": "n", "children": [)";
    }
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text + "]}";
}

// Where the text opens its n-th list or object (the fixtures hold no brackets inside strings): the
// column of the first one past the limit.
std::size_t NthOpening(const std::string& text, int n)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The count goes down only on a bracket, because the second half of the condition is
        // skipped for other characters. For "{[" and n = 2 the result is 1: positions start at 0,
        // so callers add 1 to get a column.
        if ((text[i] == '[' || text[i] == '{') && --n == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// Nested(2, "1") gives [[1]]; the inner text is inserted as it is, so strings must bring their own
// quotes.
std::string Nested(int depth, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Keeps one object in the live scene while broken files are loaded over it, so a refused load that
// still touched the scene would be noticed.
class SceneReaderTest : public SceneDataTest {
protected:
    SceneReaderTest()
    {
        // Only the name is set here; the file itself is written by each call to Refusal.
        SceneManager::SetSceneList({"scenes/Bad.json"});
        existing.AddComponent<SceneTestRunner>();
    }

    /// Loads `text` as scene 0 and returns its error lines; the live scene must be untouched.
    std::vector<std::string> Refusal(const std::string& text)
    {
        WriteAsset("scenes/Bad.json", text);
        // Cleared just before the load, so the returned lines come from this attempt alone.
        log.Clear();
        const Scene* live = &scene();
        EXPECT_FALSE(SceneManager::LoadSceneNow(0));
        // Comparing addresses shows that the scene was not swapped, and the count of 1 shows that
        // nothing was added to it or removed from it.
        EXPECT_EQ(&scene(), live);
        EXPECT_EQ(scene().ObjectCount(), 1);
        return log.Texts(LogLevel::Error);
    }

    static std::vector<std::string> Line(const std::string& rest)
    {
        // The list has exactly one entry, so comparing it with a refusal also demands that nothing
        // else was logged.
        return {"Scene file 'scenes/Bad.json': " + rest};
    }

    // Members are initialised before the constructor's body runs, so the object is ready when the
    // body adds the runner to it.
    GameObject& existing = GameObject::Create("Existing");
};

TEST_F(SceneReaderTest, ChildrenNestedThousandsDeepAreRefusedWithoutOverflowingTheStack)
{
    // 10000 objects open 20002 brackets, far past the limit of 1024, so reading has to stop long
    // before the end of the text.
    const std::string text = Chain(10000);
    // Each object opens two: itself and its children; the one too deep is the first child of the 511th.
    std::string path;
    // The file's first two brackets and 511 objects with two each make 2 + 1022 = 1024, exactly
    // the limit. The next object's brace is number 1025, and its name has not been read, so the
    // path ends in "#0" after 511 names.
    for (int i = 0; i < 511; ++i) {
        path += "n/";
    }
    EXPECT_EQ(Refusal(text),
              Line(fmt::format("object '{}#0': not valid JSON: lists and objects nested deeper than 1024 at "
                               "line 1, column {}",
                               path, NthOpening(text, 1025) + 1)));
}

TEST_F(SceneReaderTest, ObjectsNestedPastTheLimitAreRefusedAtTheFirstTooDeep)
{
    // The path holds 257 names, one "n" and 256 times "/n", which is the first object past the
    // limit of 256. Chain(300) opens only 602 brackets, so the bracket limit of 1024 is not what
    // stops it.
    std::string path = "n";
    for (int i = 1; i < 257; ++i) {
        path += "/n";
    }
    EXPECT_EQ(Refusal(Chain(300)),
              Line("object '" + path + "': objects nested deeper than 256 (children of children...)"));

    // Exactly 256 objects are still accepted. The list is pointed at the new file because the load
    // goes by index.
    WriteAsset("scenes/Deepest.json", Chain(256));
    SceneManager::SetSceneList({"scenes/Deepest.json"});
    log.Clear();
    EXPECT_TRUE(SceneManager::LoadSceneNow(0));
    // The count is 256 and not 257 because a successful load replaces the scene that held the
    // existing object.
    EXPECT_EQ(scene().ObjectCount(), 256);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(SceneReaderTest, AFieldValueNestedAHundredThousandDeepIsRefusedBeforeParsing)
{
    // The error shows the field's path with eight indices and then "...", so the line stays short
    // however deep the value goes. The column is that of bracket 1025, plus 1 because columns
    // start at 1.
    const std::string text = Runner(R"({"numbers": )" + Nested(100000, "1") + "}");
    EXPECT_EQ(
        Refusal(text),
        Line(fmt::format("object 'Root': component 'SceneTestRunner': field 'numbers[0][0][0][0][0][0][0]"
                         "[0]...': not valid JSON: lists and objects nested deeper than 1024 at line 1, "
                         "column {}",
                         NthOpening(text, 1025) + 1)));
}

TEST_F(SceneReaderTest, AnErrorLineShowsTheFirstEightyCharactersOfALongValue)
{
    std::string numbers;
    for (int i = 0; i < 100000; ++i) {
        // Produces the digits 0 to 9 over and over with commas and no spaces, which is also how
        // the error line prints a list.
        numbers += (i == 0 ? "" : ",") + std::to_string(i % 10);
    }
    // The opening bracket, 76 characters and three dots make 80.
    const std::string shown = "[" + numbers.substr(0, 76) + "...";
    // Six brackets around the field and 1000 here stay below 1024, so the text parses and is
    // refused for its value, not for its depth.
    const std::string deep = Nested(1000, "\"" + std::string(5000, 'x') + "\"");
    const std::string text = std::string(200, 'y');
    // Each shortened value is 80 bytes with its dots: 77 + 3 for the brackets, 6 + 71 + 3 for the
    // object, and 1 + 2 + 74 + 3 for the last, whose é takes two bytes in UTF-8. The object is
    // printed without the space after its colon, so the line shows the parsed value, not the
    // file's own text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"tint": [)" + numbers + "]}", shown},
        {R"({"tint": )" + deep + "}", std::string(77, '[') + "..."},
        {R"({"tint": {"a": ")" + text + "\"}}", "{\"a\":\"" + text.substr(0, 71) + "..."},
        {R"({"tint": "é)" + std::string(100, 'e') + "\"}", "\"é" + std::string(74, 'e') + "..."},
    };
    for (const auto& [fields, value] : cases) {
        EXPECT_EQ(Refusal(Runner(fields)),
                  Line("object 'Root': component 'SceneTestRunner': field 'tint': bad value " + value +
                       ", expected [r, g, b] or [r, g, b, a]"));
    }
}

TEST_F(SceneReaderTest, ANumberBeyondADoubleIsLocatedByLineColumnAndKeys)
{
    const std::string text =
        "{\"objects\": [{\"name\": \"A\"},\n  {\"name\": \"Root\", \"components\": "
        "[{\"type\": \"SceneTestRunner\",\n    \"fields\": {\"offset\": [0, -1e400, 0]}}]}]}";
    EXPECT_EQ(Refusal(text), Line("object 'Root': component 'SceneTestRunner': field 'offset[1]': not valid "
                                  "JSON: number overflow parsing '-1e400' at line 3, column 30 "
                                  "(objects[1].components[0].fields.offset[1])"));
    // In an instance's overrides, below a child, and where the object's name is not read yet.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"objects": [{"name": "Level", "children": [{"name": "Pieces", "children": [{"instance":
            "prefabs/Gate", "overrides": {"TrackPlacement": {"distance": 1e999}}}]}]}]})",
         "object 'Level/Pieces/Gate': component 'TrackPlacement': field 'distance'"},
        {R"({"objects": [{"children": [], "transform": {"position": [0, 1e400, 0]}, "name": "Late"}]})",
         "object '#0': field 'transform.position[1]'"},
        {R"({"objects": [{"name": "A", "components": [{"fields": {"speed": 1e400}, "type": "Later"}]}]})",
         "object 'A': component '#0': field 'speed'"},
        {R"({"objects": [{"name": "A", "tag": 1e400}]})", "object 'A': field 'tag'"},
    };
    // The file is read in order, so a name or type that follows the bad number is not known yet
    // and its index stands in: "#0" for the object named "Late" and for the component of type
    // "Later". An instance without a name goes by the last part of its prefab path, "Gate".
    for (const auto& [file, where] : cases) {
        const auto lines = Refusal(file);
        // Stops the test before the first line is read from an empty list.
        ASSERT_EQ(lines.size(), 1u) << file;
        // Only the start is compared, because the number, line and column that follow differ from
        // case to case.
        EXPECT_TRUE(lines[0].starts_with("Scene file 'scenes/Bad.json': " + where +
                                         ": not valid JSON: number "
                                         "overflow parsing"))
            << lines[0];
    }
}

TEST_F(SceneReaderTest, ADirectoryInPlaceOfAFileIsNotARegularFile)
{
    // The folders carry the names of files, so a check for mere existence would accept them.
    std::filesystem::create_directories(assets / "levels" / "Folder.json");
    std::filesystem::create_directories(assets / "meshes" / "Folder.mesh");
    // Templates are named without an extension and ".json" is added, so "levels/Folder" leads to
    // the folder "levels/Folder.json". Meshes are named in full.
    EXPECT_EQ(Refusal(Runner(R"({"levelTemplate": {"template": "levels/Folder"}})")),
              Line("object 'Root': component 'SceneTestRunner': field 'levelTemplate': template "
                   "'levels/Folder': not a regular file"));
    EXPECT_EQ(Refusal(Runner(R"({"mesh": "meshes/Folder.mesh"})")),
              Line("object 'Root': component 'SceneTestRunner': field 'mesh': resource 'meshes/Folder.mesh': "
                   "not a regular file"));

    log.Clear();
    // Loaded directly, the template has no object or field to report, so the line names the file
    // with its extension instead.
    EXPECT_EQ(SceneManager::LoadTemplate("levels/Folder"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Template file 'levels/Folder.json': not a regular file"});

    std::filesystem::create_directories(assets / "scenes" / "Folder.json");
    SceneManager::SetSceneList({"scenes/Folder.json"});
    log.Clear();
    EXPECT_FALSE(SceneManager::LoadSceneNow(0));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Scene file 'scenes/Folder.json': not a regular file"});
}

TEST_F(SceneReaderTest, ARefusedResourceNameIsTheSceneFilesOneLine)
{
    const std::string dots = "refused: a name may not contain \"..\"";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"mesh": "../outside.mesh"})", "field 'mesh': resource '../outside.mesh': " + dots},
        {R"({"skin": {"resource": "/etc/passwd"}})",
         "field 'skin': resource '/etc/passwd': refused: absolute names are not resources"},
        {R"({"levelTemplate": {"template": "../levels/Level01"}})",
         "field 'levelTemplate': template '../levels/Level01': " + dots},
    };
    // The refusal must be the only line, placed at its object and field, with no second line for
    // the resource itself.
    for (const auto& [fields, line] : cases) {
        EXPECT_EQ(Refusal(Runner(fields)), Line("object 'Root': component 'SceneTestRunner': " + line));
    }
    log.Clear();
    // The name is refused as it is written; whether such a file exists plays no part in the
    // expected message.
    EXPECT_EQ(SceneManager::LoadTemplate("../levels/Level01"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Template file '../levels/Level01.json': " + dots});
}

TEST_F(SceneReaderTest, ACurveThatCannotBeSampledIsRefused)
{
    // The component sits on a child, so the expected path is "Track/Curve". The argument is a
    // complete JSON object, as in Runner.
    const auto curve = [](const char* fields) {
        return std::string(
                   R"({"objects": [{"name": "Track", "children": [{"name": "Curve", "components": [)") +
               R"({"type": "Spline", "fields": )" + fields + "}]}]}]}";
    };
    const std::string line = "object 'Track/Curve': component 'Spline': field 'nodes': a curve needs at "
                             "least one node to be sampled";
    // Leaving the nodes out and giving an empty list end in the same line, and a closed curve is
    // no exception.
    EXPECT_EQ(Refusal(curve("{}")), Line(line));
    EXPECT_EQ(Refusal(curve(R"({"nodes": [], "closed": true})")), Line(line));
    // Nodes far enough apart that the curve's length overflows: nothing could be placed or ridden on it.
    EXPECT_EQ(Refusal(curve(R"({"nodes": [[0, 0, 0], [-4.6e20, 4, 180], [-26, 4, 190]]})")),
              Line("object 'Track/Curve': component 'Spline': field 'nodes': the curve is too long to be "
                   "measured: its nodes lie too far apart"));

    // A single node is the smallest curve that loads, which fixes the lower bound at one and not
    // two.
    WriteAsset("scenes/Curve.json", curve(R"({"nodes": [[0, 0, 1]]})"));
    SceneManager::SetSceneList({"scenes/Curve.json"});
    log.Clear();
    EXPECT_TRUE(SceneManager::LoadSceneNow(0));
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

} // namespace
