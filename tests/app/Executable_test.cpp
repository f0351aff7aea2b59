// The executable as a player or CI starts it: one line per headless autoplay, progress kept across runs,
// and every fault ending the process with one clear line and a failing exit code, never an abort.
#include "support/ChildProcess.hpp"
#include "support/GameProcess.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string Assets = SPLITRAIL_SOURCE_DIR "/assets";

// Plays one autoplay run on the given data directory and returns the last line it printed. The
// directory belongs to the caller, so a second call continues from the progress of the first.
std::string RunOnce(const TempDir& data, std::optional<int>& exitCode)
{
    ChildProcess game({SPLITRAIL_EXECUTABLE, "--headless", "--autoplay", "--data-dir", data.Path().string(),
                       "--assets", Assets});
    std::string last;
    while (auto line = game.ReadLine(std::chrono::seconds(120))) {
        last = *line;
    }
    // An empty exit code compares unequal to 0, so a caller expecting 0 also fails when there is
    // no code at all.
    exitCode = game.Wait(std::chrono::seconds(30));
    return last;
}

/// The shipped assets in a scratch folder, where a test may change a file.
class AssetsCopy {
public:
    // The recursive option is needed because the levels and scenes lie in subfolders. Path() can
    // be used here since dir_ is already constructed when the body runs.
    AssetsCopy() { std::filesystem::copy(Assets, Path(), std::filesystem::copy_options::recursive); }

    std::string Path() const { return (dir_ / "assets").string(); }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on file before a game is started on the copy.
    void Write(const std::string& file, const std::string& text) const
    {
        std::ofstream(dir_ / "assets" / file) << text;
    }

    /// Rewrites a JSON file through `edit`, called on every object in it.
    void EditObjects(const std::string& file, const std::function<void(nlohmann::json&)>& edit) const
    {
        const auto path = dir_ / "assets" / file;
        // The temporary input stream is closed once parsing is done, so the same path can be
        // opened for writing below.
        nlohmann::json document = nlohmann::json::parse(std::ifstream(path));
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& node) {
            if (node.is_object()) {
                // The edit runs before the descent, so objects it adds are visited too. An edit
                // that adds a child must not match that child again, or the walk would never end.
                edit(node);
            }
            // Structured means an object or an array; for an object the loop goes over its values.
            if (node.is_structured()) {
                for (auto& child : node) {
                    walk(child);
                }
            }
        };
        walk(document);
        std::ofstream(path) << document.dump();
    }

private:
    TempDir dir_;
};

/// A lines-table row: "3      levels/Level03     won   ...".
int TableRows(const Finished& finished)
{
    // The whole line has to match, so the header and any message lines are not counted.
    const std::regex row(R"(\d+ +levels/Level\d\d +(won|lost|unfinished) .*)");
    return static_cast<int>(
        std::count_if(finished.lines.begin(), finished.lines.end(),
                      [&](const std::string& line) { return std::regex_match(line, row); }));
}

// Groups: 1 level number, 2 template, 3 result, 4 seconds, 5 gates passed, 6 gates rejected. The
// number may carry a minus sign, so that a negative level matches and then fails the comparison
// with the expected number.
const std::regex ResultLine(
    R"(level (-?\d+) \((levels/Level\d\d)\): (won|lost|unfinished) after (\d+\.\d) s, gates passed (\d+), gates rejected (\d+))");

} // namespace

TEST(Executable, AutoplayPrintsOneLineAndTheNextRunPlaysTheNextLevel)
{
    TempDir data;
    std::optional<int> exitCode;
    const std::string first = RunOnce(data, exitCode);
    EXPECT_EQ(exitCode, 0);
    std::smatch parts;
    // The match results point into the string, so it must be a named variable that outlives them.
    ASSERT_TRUE(std::regex_match(first, parts, ResultLine)) << first;
    EXPECT_EQ(parts[1], "1");
    EXPECT_EQ(parts[2], "levels/Level01");
    EXPECT_EQ(parts[3], "won");

    // The win was stored before the process ended: a new process plays level 2.
    const std::string second = RunOnce(data, exitCode);
    ASSERT_TRUE(std::regex_match(second, parts, ResultLine)) << second;
    EXPECT_EQ(parts[1], "2");
    EXPECT_EQ(parts[2], "levels/Level02");
}

TEST(Executable, AWinOnTheHighestLevelAJumpReachesNeverShowsANegativeLevel)
{
    TempDir data;
    const std::vector<std::string> play = {"--headless",         "--autoplay", "--data-dir",
                                           data.Path().string(), "--assets",   Assets};
    std::vector<std::string> jump = play;
    jump.insert(jump.end(), {"--level", "2147483647"});
    // The first run jumps to 2147483647, the largest signed 32-bit number, and wins. The next run
    // shows 2147483648, and the one after shows it again: the level number stays there instead of
    // wrapping to a negative one.
    for (const char* expected : {"2147483647", "2147483648", "2147483648"}) {
        const Finished run = RunGame(jump);
        std::smatch parts;
        const std::string last = run.Last();
        ASSERT_TRUE(std::regex_match(last, parts, ResultLine)) << last;
        EXPECT_EQ(parts[1], expected);
        EXPECT_EQ(run.exitCode, 0);
        // Later runs drop the --level option and go on from the stored progress.
        jump = play;
    }
}

TEST(Executable, LevelsAllPlaysEveryTemplateAndLeavesNoScratchFolder)
{
    TempDir temp;
    TempDir data;
    for (const bool withDataDir : {false, true}) {
        std::vector<std::string> arguments = {"--levels", "all", "--assets", Assets, "--crowd", "8"};
        if (withDataDir) {
            arguments.insert(arguments.end(), {"--data-dir", data.Path().string()});
        }
        // TMPDIR points to a folder of the test's own, so anything the run leaves behind shows up
        // in the emptiness check below.
        const Finished run = RunGame(arguments, {"TMPDIR=" + temp.Path().string()});
        EXPECT_EQ(run.exitCode, 0) << run.Last();
        EXPECT_EQ(TableRows(run), 40);
        EXPECT_TRUE(std::filesystem::is_empty(temp.Path())) << "with --data-dir: " << withDataDir;
    }
    // Only scratch data goes away: the directory the caller named keeps its settings.
    EXPECT_TRUE(std::filesystem::exists(data / "settings.sqlite"));
}

TEST(Executable, LevelsAllGivesEveryLevelsDifficultyPaceAndCrowdWinRate)
{
    const Finished run = RunGame({"--levels", "all", "--assets", Assets});
    ASSERT_EQ(run.exitCode, 0) << run.Last();
    // Table rows begin with the level's number, so a line beginning with the word "level" and a
    // space is the header.
    const auto header = std::find_if(run.lines.begin(), run.lines.end(),
                                     [](const std::string& line) { return line.starts_with("level "); });
    ASSERT_NE(header, run.lines.end());
    EXPECT_TRUE(std::regex_match(
        *header,
        std::regex(
            R"(level +template +result +seconds +passed +rejected +difficulty +decisions/s +first-try wins)")))
        << *header;
    // Seconds of look-ahead in steps of 0.05 up to 3, or "-" when even 3 s lose; leg positions asked for
    // a second; the crowd's share of first-try wins with its size.
    const std::regex row(
        R"(\d+ +levels/Level\d\d +(won|lost|unfinished) +\d+\.\d +\d+ +\d+ +(\d\.\d[05]|-) +(\d+\.\d\d) +(\d+\.\d)% of 200)");
    int rows = 0;
    std::vector<float> figures;
    std::vector<float> winRates;
    for (const std::string& line : run.lines) {
        std::smatch figure;
        if (std::regex_match(line, figure, row)) {
            ++rows;
            // A "-" is no number and std::stof would throw on it, so such a row has only its other
            // columns checked.
            if (figure[2] != "-") {
                EXPECT_LE(std::stof(figure[2]), 3.0f) << line;
                figures.push_back(std::stof(figure[2]));
            }
            EXPECT_GT(std::stof(figure[3]), 0.0f) << line;
            winRates.push_back(std::stof(figure[4]));
        }
    }
    // TableRows uses the looser pattern: a row with a missing or misshapen difficulty, pace or win
    // rate counts there but not here, and the two numbers differ.
    EXPECT_EQ(rows, TableRows(run));
    EXPECT_EQ(rows, 40);
    ASSERT_EQ(winRates.size(), 40u);
    // A new player learns the first level at once; the last ones hold about half the crowd back.
    EXPECT_GE(winRates.front(), 95.0f);
    EXPECT_GE(winRates.back(), 40.0f);
    EXPECT_LE(winRates.back(), 60.0f);
    // Easier levels come between the harder ones, but every group of five is harder than the one before.
    float groupBefore = 101;
    // Forty rates make eight groups, starting at 0, 5 and so on up to 35; the condition keeps a
    // group from reading past the end.
    for (std::size_t group = 0; group + 5 <= winRates.size(); group += 5) {
        float sum = 0;
        for (std::size_t i = group; i < group + 5; ++i) {
            sum += winRates[i];
        }
        // The first group is compared with 101, above any percentage, so it passes and sets the
        // mark for the next one.
        EXPECT_LT(sum / 5, groupBefore) << "levels " << group + 1 << " to " << group + 5;
        groupBefore = sum / 5;
    }
}

TEST(Executable, LevelsAllWithoutAUsableTemporaryFolderNeedsOnlyADataDirectory)
{
    TempDir scratch;
    std::ofstream(scratch / "plain-file") << "not a folder";
    // Two ways for the temporary folder to be unusable: the path does not exist, or it names a
    // plain file.
    for (const std::string& temp : {(scratch / "missing").string(), (scratch / "plain-file").string()}) {
        const Finished alone = RunGame({"--levels", "all", "--assets", Assets}, {"TMPDIR=" + temp});
        EXPECT_EQ(alone.exitCode, 1) << temp << ": " << alone.Last();
        EXPECT_TRUE(alone.Last().starts_with("splitrail: no usable temporary directory")) << alone.Last();
        EXPECT_EQ(alone.lines.size(), 1u) << "one line, no table";

        TempDir data;
        // With a data directory given, the same unusable TMPDIR no longer matters and the full
        // table appears.
        const Finished given = RunGame(
            {"--levels", "all", "--assets", Assets, "--data-dir", data.Path().string(), "--crowd", "8"},
            {"TMPDIR=" + temp});
        EXPECT_EQ(given.exitCode, 0) << temp << ": " << given.Last();
        EXPECT_EQ(TableRows(given), 40);
    }
}

TEST(Executable, LevelsAllFailsWhenTheDataDirectoryCannotKeepTheProgress)
{
    TempDir scratch;
    std::ofstream(scratch / "plain-file") << "not a folder";
    // A path below a plain file can never be created, whatever rights the user running the test
    // has.
    const std::string data = (scratch / "plain-file" / "data").string();
    const Finished run = RunGame({"--levels", "all", "--assets", Assets, "--data-dir", data});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.Last(),
              "splitrail: the data directory '" + data + "' cannot keep the level progress: nothing to play");
    EXPECT_EQ(TableRows(run), 0);
}

TEST(Executable, LevelsAllFailsWhenTheSceneDoesNotLoad)
{
    AssetsCopy assets;
    // A lone opening brace is incomplete JSON, so the scene file exists but cannot be parsed.
    assets.Write("scenes/Main.json", "{");
    TempDir data;
    const Finished run =
        RunGame({"--levels", "all", "--assets", assets.Path(), "--data-dir", data.Path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.Last(), "splitrail: scene 0 does not load: nothing to play");
    EXPECT_TRUE(run.Has("scenes/Main.json")) << "the loader's line names the file";
    EXPECT_FALSE(run.Has("template")) << "no table";
}

TEST(Executable, AFailureALevelFileCausesEndsWithOneLineNotAnAbort)
{
    AssetsCopy assets;
    assets.EditObjects("levels/Level01.json", [](nlohmann::json& object) {
        // Asking contains first matters: on a JSON object that can be changed, operator[] would
        // insert a null entry for a missing key and so alter every object visited.
        if (object.contains("Spline") && object["Spline"].contains("nodes")) {
            object["Spline"]["nodes"] = nlohmann::json::array();
        }
    });
    // A single autoplay and the level table are both tried, each with a fresh data directory, so
    // neither sees the other's progress.
    for (const std::vector<std::string>& mode : {std::vector<std::string>{"--headless", "--autoplay"},
                                                 std::vector<std::string>{"--levels", "all"}}) {
        TempDir data;
        std::vector<std::string> arguments = mode;
        arguments.insert(arguments.end(), {"--assets", assets.Path(), "--data-dir", data.Path().string()});
        const Finished run = RunGame(arguments);
        EXPECT_EQ(run.exitCode, 1) << mode[0] << ": " << run.Last();
        EXPECT_TRUE(run.Last().starts_with("splitrail: ")) << run.Last();
        // This is how the common C++ runtimes begin their message when an exception goes uncaught.
        EXPECT_FALSE(run.Has("terminate called"));
    }
}

TEST(Executable, ALevelFileTooBigForAnAssetIsOneLocatedLineAndNeverReadIn)
{
    AssetsCopy assets;
    // 3 << 30 is 3221225472, the size the message below must name. The shift is done in
    // std::uintmax_t because the result does not fit a 32-bit int.
    std::filesystem::resize_file(std::filesystem::path(assets.Path()) / "levels/Level01.json",
                                 std::uintmax_t{3} << 30);
    TempDir data;
    const Finished run =
        RunGame({"--headless", "--autoplay", "--assets", assets.Path(), "--data-dir", data.Path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.Has("field 'levels[0]': template 'levels/Level01': not read: it holds 3221225472 bytes, "
                        "more than the 4194304 an asset may"))
        << run.Last();
    // A failed allocation would mean that the size was not checked before the file's contents were
    // read.
    EXPECT_FALSE(run.Has("bad_alloc"));
}

TEST(Executable, AScreenshotThatCannotBeWrittenFails)
{
    // On Linux this device opens normally and fails every write with "no space left", so the
    // failure comes while writing and not while opening.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    TempDir data;
    const Finished run = RunGame({"--headless", "--frames", "2", "--screenshot", "/dev/full", "--assets",
                                  Assets, "--data-dir", data.Path().string()});
    ASSERT_FALSE(run.Has("no window")) << "needs the offscreen driver";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.Has("screenshot written"));
    EXPECT_TRUE(run.Has("Screenshot '/dev/full': cannot write the file")) << run.Last();
}

TEST(Executable, TheWindowsAutoplayReportsALostLevelAsTheLevelPlayed)
{
    // A wall across the track early in the first level: the bot loses it.
    AssetsCopy assets;
    assets.EditObjects("levels/Level01.json", [](nlohmann::json& object) {
        if (object.contains("name") && object["name"] == "Pieces") {
            // The braces build JSON: a list of pairs that begin with a string becomes an object,
            // and the extra pair around the collider makes "components" an array of one object.
            // The new object's name is not "Pieces", so the walk does not add another wall inside
            // it.
            object["children"].push_back(
                {{"id", 99999},
                 {"name", "WallAcross"},
                 {"tag", "Obstacle"},
                 {"transform", {{"position", {0, 0.25, 10}}, {"scale", {20, 0.5, 0.6}}}},
                 {"components", {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}}}}});
        }
    });
    TempDir data;
    const TempDir shot;
    const Finished run =
        RunGame({"--headless", "--autoplay", "--frames", "150", "--screenshot", (shot / "last.png").string(),
                 "--assets", assets.Path(), "--data-dir", data.Path().string()});
    ASSERT_FALSE(run.Has("no window")) << "needs the offscreen driver";
    // A lost level is a normal result of the run, not a fault, so the exit code stays 0.
    EXPECT_EQ(run.exitCode, 0);
    std::smatch parts;
    // The result need not be the last line here, so all lines are searched. The lambda takes each
    // line by reference, so parts points into run.lines and stays valid after the search, which
    // stops at the first match.
    const auto line = std::find_if(run.lines.begin(), run.lines.end(), [&](const std::string& l) {
        return std::regex_match(l, parts, ResultLine);
    });
    ASSERT_NE(line, run.lines.end()) << run.Last();
    EXPECT_EQ(parts[1], "1");
    EXPECT_EQ(parts[2], "levels/Level01");
    EXPECT_EQ(parts[3], "lost");
}
