// The level tools as a designer runs them: `splitrail validate` on a table of small broken level files,
// one located line for each fault, and `splitrail preview` drawing a level from above.
#include "support/GameProcess.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the game program as a separate process on level files written into a temporary folder, then
// judges it by its exit code and the lines it printed. The level texts are mostly put together
// from four JSON parts with working defaults, so a case replaces just the parts it wants to spoil.
// One validate run takes the whole table of files at once, which lets the summary count be checked
// along with each file's own line. The preview is checked by reading the PNG back and looking for
// colours, and the last test gives both tools paths that hold no level at all.
const std::string Assets = SPLITRAIL_SOURCE_DIR "/assets";

// A small level of shipped prefabs that the bot wins: a straight 120-unit track, a gate and a wall pair.
std::string Level(const std::string& pieces = R"(
    {"instance": "prefabs/GateSpread", "overrides": {"TrackPlacement": {"distance": 40}}},
    {"instance": "prefabs/WallPair", "overrides": {"TrackPlacement": {"distance": 80}}})",
                  const std::string& finish = R"({"instance": "prefabs/FinishLine"})",
                  const std::string& runner = R"({"instance": "prefabs/Runner"})",
                  const std::string& track = R"({"instance": "prefabs/Track", "overrides": {"Spline":
                      {"nodes": [[0, 0, 0], [0, 0, 60], [0, 0, 120]]}}})")
{
    // The track goes in with a comma right after it, so it must be one JSON object and not empty.
    // The pieces sit in an array of their own and may be empty or hold several objects, with the
    // commas between them supplied by the caller.
    std::string level = R"({"objects": [{"name": "Small", "children": [)" + track + R"(,
      {"name": "Pieces", "children": [)" +
                        pieces + "]}";
    // An empty finish or runner is left out together with its comma, so the text stays valid JSON
    // and the level just lacks that object.
    for (const std::string& part : {finish, runner}) {
        if (!part.empty()) {
            level += ",\n" + part;
        }
    }
    // Closes, in order, the children of Small, Small itself, the objects array and the root.
    return level + "]}]}";
}

// The overrides are pasted in as they are, so they must be a complete JSON object. Only one piece
// comes back: a caller that wants two joins them with a comma, as the Overlapping case does.
std::string Gate(const std::string& overrides)
{
    return R"({"instance": "prefabs/GateSpread", "overrides": )" + overrides + "}";
}

// One row of the table. The name is also the file's name, so two rows must not share one.
struct Case {
    std::string name;
    std::string level;
    /// The start of one of the file's lines, after "FILE: ".
    std::string line;
};

// Each row becomes a file, and all the files go through a single run. The expected text is the
// start of a line, so a row can stop before a part that depends on how the bot's run went, as "the
// bot won in " does.
TEST(LevelTools, ValidateGivesOneLocatedLineForEachFaultOfALevelFile)
{
    // The parts of Level are positional, so a row that spoils the runner or the track has to spell
    // out the ones before it. Numbers in the expected lines follow from the 120-unit track: a
    // finish line at 50 is 120 - 50 = 70.0 before the end, a gate at 140 lies outside 0 to 120.0,
    // and gates at 40 and 40.5 are 0.5 apart. Pieces of the same name are told apart by an index,
    // hence GateSpread[0] and GateSpread[1]. TwoRunners gets its second runner by placing one
    // among the pieces.
    const std::vector<Case> cases = {
        {"Good", Level(), "ok: the bot won in "},
        {"NoRunner",
         Level(R"({"instance": "prefabs/GateSpread", "overrides": {"TrackPlacement": {"distance": 40}}})",
               R"({"instance": "prefabs/FinishLine"})", ""),
         "object 'Small': expected one active runner (Player), found 0 (the runner is prefabs/Runner)"},
        {"TwoRunners", Level(R"({"instance": "prefabs/Runner"})"),
         "object 'Small': expected one active runner (Player), found 2"},
        {"NoCurve",
         Level(R"({"instance": "prefabs/GateSpread"})", R"({"instance": "prefabs/FinishLine"})",
               R"({"instance": "prefabs/Runner"})", R"({"name": "Track"})"),
         "object 'Small': no curve (Spline): the track is prefabs/Track with its nodes"},
        {"OneNode",
         Level(R"({"instance": "prefabs/GateSpread"})", R"({"instance": "prefabs/FinishLine"})",
               R"({"instance": "prefabs/Runner"})",
               R"({"instance": "prefabs/Track", "overrides": {"Spline": {"nodes": [[0, 0, 0]]}}})"),
         "object 'Small/Track': component 'Spline': field 'nodes': the curve is 0.0 long: it needs two nodes "
         "or "
         "more, apart"},
        {"NoFinish", Level(Gate(R"({"TrackPlacement": {"distance": 40}})"), ""),
         "object 'Small': no finish line (FinishLine): place prefabs/FinishLine"},
        {"EarlyFinish",
         Level(Gate(R"({"TrackPlacement": {"distance": 40}})"),
               R"({"instance": "prefabs/FinishLine", "overrides": {"TrackPlacement": {"distance": 50}}})"),
         "object 'Small/FinishLine': component 'TrackPlacement': field 'distance': the finish line is at "
         "50.0, "
         "70.0 before the end of the curve (120.0)"},
        {"NoCamera",
         Level(
             Gate(R"({"TrackPlacement": {"distance": 40}})"), R"({"instance": "prefabs/FinishLine"})",
             R"({"instance": "prefabs/Runner", "overrides": {"children": {"Main Camera": {"active": false}}}})"),
         "object 'Small': no camera: the runner carries one (prefabs/Camera)"},
        {"LowerCaseTag", Level(Gate(R"({"tag": "shape", "TrackPlacement": {"distance": 40}})")),
         "object 'Small/Pieces/GateSpread': field 'tag': 'shape' is not 'Shape': the game knows only the "
         "latter"},
        {"UntaggedWall",
         Level(R"({"instance": "prefabs/WallPair", "overrides": {"TrackPlacement": {"distance": 60},
                                  "children": {"WallLeft": {"tag": "Untagged"}}}})"),
         "object 'Small/Pieces/WallPair/WallLeft': component 'BoxCollider': a collider that is neither an "
         "obstacle "
         "(tag 'Obstacle') nor part of a gate (parent tagged 'Shape'): the legs would slide on it as on a "
         "rail"},
        {"NoPipe", Level(Gate(R"({"Shape": {"pipe": null}, "TrackPlacement": {"distance": 40}})")),
         "object 'Small/Pieces/GateSpread': component 'Shape': field 'pipe': empty: the gate has no pipe to "
         "turn "
         "green"},
        {"PastTheEnd", Level(Gate(R"({"TrackPlacement": {"distance": 140}})")),
         "object 'Small/Pieces/GateSpread': component 'TrackPlacement': field 'distance': 140 is past the "
         "end of "
         "the curve (0 to 120.0)"},
        {"BesideTheTrack", Level(Gate(R"({"TrackPlacement": {"distance": 40, "side": 9}})")),
         "object 'Small/Pieces/GateSpread': the piece is 9.0 beside the curve at 40.0: the legs never reach "
         "it"},
        {"Overlapping",
         Level(Gate(R"({"TrackPlacement": {"distance": 40}})") + ",\n" +
               Gate(R"({"TrackPlacement": {"distance": 40.1}})")),
         "object 'Small/Pieces/GateSpread[1]': overlaps 'Small/Pieces/GateSpread[0]' at 40.1 along the "
         "curve"},
        {"WallAcross", Level(R"({"name": "WallAcross", "tag": "Obstacle",
                                "transform": {"position": [0, 0.5, 60], "scale": [8, 2, 0.6]},
                                "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]})"),
         "object 'Small/Pieces/WallAcross': the bot lost here, "},
        // What the bot runs into names the object and field to change, not the level.
        {"UnreachableGate", Level(Gate(R"({"Shape": {"type": 3}, "TrackPlacement": {"distance": 40}})")),
         "object 'Small/Pieces/GateSpread': component 'Shape': field 'type': 3: the legs reach leg positions "
         "-1 to 1 (the runner's offset), so no leg position passes the gate"},
        {"GatesTooClose",
         Level(R"({"instance": "prefabs/GateClosed", "overrides": {"TrackPlacement": {"distance": 40}}},
                  {"instance": "prefabs/GateSpread", "overrides": {"TrackPlacement": {"distance": 40.5}}})"),
         "object 'Small/Pieces/GateSpread': component 'TrackPlacement': field 'distance': the gate threw the "
         "runner back 1 time: at 40.5 it is 0.5 after the gate 'Small/Pieces/GateClosed' (at 40.0), too "
         "close "
         "for the legs to change from -1 to 1"},
        {"StandingStill",
         Level(Gate(R"({"TrackPlacement": {"distance": 40}})"), R"({"instance": "prefabs/FinishLine"})",
               R"({"instance": "prefabs/Runner", "overrides": {"Player": {"moveSpeed": 0}}})"),
         "object 'Small/Runner': component 'Player': field 'moveSpeed': 0: the runner never moves forward "
         "(it "
         "must be above 0)"},
        {"NothingToDo", Level(""),
         "object 'Small': won without steering: nothing on the track asks the legs to move"},
    };
    TempDir dir;
    std::vector<std::string> arguments{"validate"};
    for (const Case& c : cases) {
        const auto path = dir / (c.name + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the game opens it.
        std::ofstream(path) << c.level;
        arguments.push_back(path.string());
    }
    // This one stays out of the table because its prefab does not exist: it fails while loading,
    // and such a failure is worded "Template file '...'" instead of starting with the path.
    std::ofstream(dir / "Broken.json") << Level(R"({"instance": "prefabs/Gate"})");
    arguments.push_back((dir / "Broken.json").string());
    // A node thrown far off: the track would take millions of rails, and the checks measured along the
    // curve for seconds before they said so. The reading refuses it, once, naming the node.
    std::ofstream(dir / "FarNode.json")
        << Level(Gate(R"({"TrackPlacement": {"distance": 40}})"), R"({"instance": "prefabs/FinishLine"})",
                 R"({"instance": "prefabs/Runner"})", R"({"instance": "prefabs/Track", "overrides": {"Spline":
            {"nodes": [[0, 0, 0], [0, 0, 60], [1.3e11, 0, 120]]}}})");
    arguments.push_back((dir / "FarNode.json").string());
    // Missing.json is named but not written, so this is the case of a path with nothing behind it.
    arguments.push_back((dir / "Missing.json").string());
    arguments.insert(arguments.end(), {"--assets", Assets});

    const Finished run = RunGame(arguments);

    // The good level in the same run does not change the exit code: it is 1 because other files
    // have problems.
    EXPECT_EQ(run.exitCode, 1);
    for (const Case& c : cases) {
        // The path is part of the expected start, so a right message printed for the wrong file
        // does not count.
        const std::string expected = (dir / (c.name + ".json")).string() + ": " + c.line;
        EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(),
                                [&](const std::string& line) { return line.starts_with(expected); }))
            << c.name << ": no line starting\n  " << expected;
    }
    // The loop above has shown that the "ok" line is there; a count of one shows that no complaint
    // about the same file stands beside it.
    const std::string good = (dir / "Good.json").string() + ":";
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                            [&](const std::string& line) { return line.starts_with(good); }),
              1)
        << "a level without problems has one line";
    EXPECT_TRUE(run.Has("Template file '" + (dir / "Broken.json").string() +
                        "': object 'Small/Pieces/Gate': field 'instance': missing prefab 'prefabs/Gate'"));
    EXPECT_TRUE(run.Has("Template file '" + (dir / "Missing.json").string() + "': cannot be read"));
    // The path is searched for anywhere in the line here, since a loading error has it in the
    // middle and a check's line has it at the start. Both kinds would be counted, so one line
    // means that the checks added nothing after the refusal.
    const std::string far = (dir / "FarNode.json").string();
    EXPECT_TRUE(run.Has("Template file '" + far +
                        "': object 'Small/Track': component 'Spline': field 'nodes[2]': x 1.3e+11 is "
                        "farther out than any track goes: nodes lie within 100000 of the level's origin"));
    EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                            [&](const std::string& line) { return line.find(far) != std::string::npos; }),
              1)
        << "one cause, one line";
    // The table has one good row, and three files were added outside it, all of them bad. With 19
    // rows that is 18 + 3 = 21 bad files of 22, or size + 2 of size + 3. A second good row, or
    // another file outside the table, changes these sums.
    EXPECT_TRUE(run.Has(std::to_string(cases.size() + 2) + " of " + std::to_string(cases.size() + 3) +
                        " level files have problems"));
    EXPECT_FALSE(run.Has("Level Win!")) << "the game's information lines stay off the report";
}

// The picture is made by the preview command, decoded again and searched pixel by pixel. It is
// enough that a colour occurs once, so the test does not depend on where a piece is drawn.
TEST(LevelTools, PreviewDrawsTheLevelFromAboveWithItsGatesInTheirColours)
{
    TempDir dir;
    const auto png = dir / "level.png";
    const Finished run = RunGame({"preview", Assets + "/levels/Level08.json", "--out", png.string(),
                                  "--width", "300", "--height", "520", "--assets", Assets});
    // Asked before the exit code, so that a machine without the driver fails with that reason and
    // not with a bare number.
    ASSERT_FALSE(run.Has("no offscreen drawing")) << "needs the offscreen driver";
    ASSERT_EQ(run.exitCode, 0) << run.Last();
    int width = 0, height = 0, channels = 0;
    // The 4 makes stb_image deliver four bytes a pixel whatever the file holds; channels receives
    // the file's own count and is not used for the stride. The buffer belongs to the test from
    // here on.
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 520);
    // The eighth level has closed, neutral and spread gates, a low block and wall pairs: each colour shows
    // somewhere, the gates' in the colours of their figures in the game.
    struct Wanted {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        bool (*is)(int r, int g, int b);
        bool seen = false;
    };
    // Each colour is a range and not one value, which leaves room for shading. A pixel of (100,
    // 170, 240) counts as sky blue: blue is above 200, red below 140 and green between 110 and
    // 210. Yellow and vermillion are kept apart by green, above 180 for the one and below 140 for
    // the other.
    Wanted wanted[] = {
        {"closed sky blue", [](int r, int g, int b) { return b > 200 && r < 140 && g > 110 && g < 210; }},
        {"neutral yellow", [](int r, int g, int b) { return r > 200 && g > 180 && b < 110; }},
        {"spread vermillion", [](int r, int g, int b) { return r > 200 && g > 50 && g < 140 && b < 70; }},
        {"obstacle violet", [](int r, int g, int b) { return b > 170 && r > 100 && r < 200 && g < 140; }},
    };
    // The bounds are the size read from the file, not the size asked for, so the loop stays inside
    // the buffer even when the two expectations above have failed.
    for (int i = 0; i < width * height; ++i) {
        const unsigned char* p = pixels + i * 4;
        for (Wanted& w : wanted) {
            // Once seen, a colour stays seen, and its range is not tested again.
            w.seen = w.seen || w.is(p[0], p[1], p[2]);
        }
    }
    // The pixels are not needed after the scan, and no assertion between loading and here can
    // leave the test with the buffer still held.
    stbi_image_free(pixels);
    for (const Wanted& w : wanted) {
        EXPECT_TRUE(w.seen) << w.what;
    }
}

// The unknown field is refused while the level loads, so the command must end with code 1 and
// leave no image file behind.
TEST(LevelTools, APreviewOfALevelThatDoesNotLoadIsOneLine)
{
    TempDir dir;
    std::ofstream(dir / "Bad.json") << R"({"objects": [{"name": "Bad", "colour": 1}]})";
    const Finished run = RunGame(
        {"preview", (dir / "Bad.json").string(), "--out", (dir / "bad.png").string(), "--assets", Assets});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.Has("Template file '" + (dir / "Bad.json").string() + "': object 'Bad': unknown field 'colour'"))
        << run.Last();
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
}

TEST(LevelTools, AFileThatIsNoLevelFileIsOneLineWhateverItsSizeOrKind)
{
    TempDir dir;
    const auto huge = dir / "Huge.json";
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream(huge).close();
    // 3 << 30 is 3221225472, too big for a 32-bit int, hence the wide type. The file is lengthened
    // without writing its contents.
    std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);
    struct Refused {
        std::string file;
        std::string reason;
    };
    // Three ways of not being a level file: one far above the limit of 4194304 bytes (4 MiB), a
    // device that yields zeros without end, so that reading to its end would not finish, and a
    // folder, whose reason is the system's own error text.
    const std::vector<Refused> cases = {
        {huge.string(), "it holds 3221225472 bytes, more than the 4194304 allowed"},
        {"/dev/zero", "not a regular file"},
        {dir.Path().string(), "Is a directory"},
    };
    for (const Refused& c : cases) {
        const std::string line = "Template file '" + c.file + "': cannot be read: " + c.reason;
        for (const std::vector<std::string>& tool :
             {std::vector<std::string>{"validate", c.file},
              std::vector<std::string>{"preview", c.file, "--out", (dir / "p.png").string()}}) {
            SCOPED_TRACE(tool[0] + " " + c.file);
            std::vector<std::string> arguments = tool;
            arguments.insert(arguments.end(), {"--assets", Assets});
            TempDir data;
            // Only validate is given a data folder, a new one for each run.
            if (tool[0] == "validate") {
                arguments.insert(arguments.end(), {"--data-dir", (data / "d").string()});
            }
            const Finished run = RunGame(arguments);
            EXPECT_EQ(run.exitCode, 1);
            // The whole line is compared and must occur exactly once, so a repeated report fails
            // as well as a missing one.
            EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), line), 1) << run.Last();
            // This text would show that the program ran out of memory on the input instead of
            // refusing it.
            EXPECT_FALSE(run.Has("bad_alloc"));
        }
    }
}

} // namespace
