// A run recorded in the window host (offscreen) and replayed headless: the same result line and the
// runner in the same place, to the bit; a recording that cannot be read, or a replay that ends otherwise,
// is one line and a failing exit code.
#include "support/GameProcess.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Checks recordings by running the game twice: once to write a file of input events, once to play
// that file back. The file holds one JSON object a line, first a header, then the events, then an
// end line with the frame count, the result and the runner's place. Two tests make a real
// recording with Record before they call Replay; the other two put their own file at the same path
// and expect it to be refused.
const std::string Assets = SPLITRAIL_SOURCE_DIR "/assets";

// A line that is not JSON makes parse throw, which fails the test that called; a file that cannot
// be opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

class RunRecordingTest : public ::testing::Test {
protected:
    /// The bot's first seconds of level 1 recorded, in the offscreen window (a screenshot asks for it) or
    /// headless.
    void Record(bool window = true)
    {
        // The run is cut at 420 frames, before the bot finishes the level, which is why the result
        // reads "unfinished" and why a headless run exits with 1.
        std::vector<std::string> arguments{"--autoplay",
                                           "--frames",
                                           "420",
                                           "--record",
                                           recording.string(),
                                           "--data-dir",
                                           (dir / "data").string(),
                                           "--assets",
                                           Assets};
        const std::vector<std::string> where =
            window ? std::vector<std::string>{"--screenshot", (dir / "shot.png").string()}
                   : std::vector<std::string>{"--headless"};
        arguments.insert(arguments.end(), where.begin(), where.end());
        const Finished run = RunGame(arguments);
        ASSERT_FALSE(run.Has("no window")) << "needs the offscreen driver";
        // Headless, a bot's level that does not end in a win fails the run; the recording is made all the
        // same.
        ASSERT_EQ(run.exitCode, window ? 0 : 1) << run.Last();
        ASSERT_TRUE(std::filesystem::exists(recording)) << run.Last();
    }

    /// The replay, headless, with the player's data home in the test's folder.
    Finished Replay()
    {
        // No --data-dir is passed here, unlike in Record. The environment variable moves the
        // default place into the test's folder, where a test can see whether the replay wrote
        // anything.
        return RunGame({"--replay", recording.string(), "--headless", "--assets", Assets},
                       {"XDG_DATA_HOME=" + (dir / "home").string()});
    }

    // Must stay above the recording's path, which is built from it: members are initialised in the
    // order of their declaration.
    TempDir dir;
    std::filesystem::path recording = dir / "run.jsonl";
};

TEST_F(RunRecordingTest, AWindowRunReplayedHeadlessEndsTheSameWithTheRunnerInTheSamePlace)
{
    Record();
    const std::vector<nlohmann::json> lines = Lines(recording);
    // The header, at least one event and the end line; the indexing below relies on it.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front()["recording"], "splitrail");
    EXPECT_EQ(lines.front()["screen"], nlohmann::json({540, 960}));
    EXPECT_EQ(lines.front()["level"], 1);
    EXPECT_EQ(lines[1]["event"], "down") << "the bot's press starts the level";
    const int moves =
        static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const nlohmann::json& line) {
            return line.contains("event") && line["event"] == "move";
        }));
    EXPECT_GT(moves, 3) << "the bot steered";
    const nlohmann::json& end = lines.back();
    ASSERT_TRUE(end.contains("frames") && end.contains("result") && end.contains("runner"));
    EXPECT_EQ(end["frames"], 420);
    // Just the start is compared, as the rest holds figures of the run. The full text is compared
    // with the replay's last line further down.
    EXPECT_TRUE(end["result"].get<std::string>().starts_with("level 1 (levels/Level01): unfinished after "));

    const Finished replay = Replay();

    EXPECT_EQ(replay.exitCode, 0) << replay.Last();
    EXPECT_EQ(replay.Last(), end["result"].get<std::string>());
    std::smatch place;
    const auto runnerLine =
        std::find_if(replay.lines.begin(), replay.lines.end(), [&](const std::string& line) {
            // The search fills place as a side effect, and find_if stops at the first match, so
            // place keeps that line's three numbers. They point into the strings of replay.lines,
            // which must not change while place is in use.
            return std::regex_search(line, place,
                                     std::regex(R"(the runner ends at \[(\S+), (\S+), (\S+)\])"));
        });
    ASSERT_NE(runnerLine, replay.lines.end());
    for (int axis = 0; axis < 3; ++axis) {
        // Group 0 is the whole match, so x, y and z are groups 1 to 3. Both sides are turned into
        // float and compared exactly, without a tolerance.
        EXPECT_EQ(std::stof(place[axis + 1].str()), end["runner"][axis].get<float>()) << "axis " << axis;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "home" / "splitrail"))
        << "the player's progress is left alone";
}

// Only the result in the end line is altered; header, events, frame count and runner stay as
// recorded. The replay itself therefore runs normally, and the mismatch is found when it is over.
TEST_F(RunRecordingTest, AReplayThatEndsOtherwiseThanItsRecordingFails)
{
    Record(false);
    std::vector<nlohmann::json> lines = Lines(recording);
    lines.back()["result"] = "level 1 (levels/Level01): won after 1.0 s, gates passed 9, gates rejected 0";
    std::ofstream out(recording, std::ios::trunc);
    for (const nlohmann::json& line : lines) {
        out << line.dump() << '\n';
    }
    // Closed by hand because the replay starts while the stream is still in scope, and unflushed
    // lines would be missing from the file.
    out.close();

    const Finished replay = Replay();

    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_TRUE(
        replay.Has("the replay ended otherwise than the recording: 'level 1 (levels/Level01): won after "
                   "1.0 s"));
}

TEST_F(RunRecordingTest, ARecordingThatCannotBeReadIsOneLineNamingTheFileAndTheLine)
{
    const std::string header =
        R"({"recording": "splitrail", "screen": [540, 960], "frameSeconds": 0.0166667, "level": 1, "seed": 3})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "line 1: empty: no header"},
        {"not json\n", "line 1: not valid JSON"},
        {R"({"recording": "other"})", "line 1: expected the header"},
        {header + "\n" + R"({"frame": 3, "event": "tap", "pointer": 1, "position": [1, 2]})",
         "line 2: expected {\"frame\": n, \"event\": \"down\" | \"move\" | \"up\""},
        {header + "\n" + R"({"frame": 3, "event": "down", "pointer": 1, "position": [1, 2]})" + "\n" +
             R"({"frame": 2, "event": "up", "pointer": 1, "position": [1, 2]})",
         "line 3: frames out of order"},
        {header + "\n" + R"({"frames": 10, "result": "x"})" + "\n" +
             R"({"frame": 2, "event": "up", "pointer": 1, "position": [1, 2]})",
         "line 3: a line after the end line"},
    };
    for (const auto& [text, line] : cases) {
        // Truncating replaces the text of the case before, and the temporary stream is closed
        // before the replay reads the file.
        std::ofstream(recording, std::ios::trunc) << text;
        const Finished replay = Replay();
        EXPECT_EQ(replay.exitCode, 1) << line;
        EXPECT_TRUE(replay.Has("Recording '" + recording.string() + "': " + line)) << replay.Last();
    }
}

TEST_F(RunRecordingTest, ARecordingTooBigOrNoFileIsOneLineAndNeverReadIn)
{
    std::ofstream(recording, std::ios::trunc).close();
    // 3221225472 bytes against a limit of 67108864, which is 64 MiB.
    std::filesystem::resize_file(recording, std::uintmax_t{3} << 30);
    const Finished huge = Replay();
    EXPECT_EQ(huge.exitCode, 1);
    EXPECT_EQ(huge.Last(),
              "Recording '" + recording.string() +
                  "': cannot be read: it holds 3221225472 bytes, more than the 67108864 allowed");
    // mkfifo fails when the path exists, so the big file has to go first.
    std::filesystem::remove(recording);
    // Nothing ever writes to this pipe, and an ordinary blocking open for reading would wait for a
    // writer. The replay has to refuse it by its kind to come back at all.
    ASSERT_EQ(::mkfifo(recording.c_str(), 0600), 0);
    const Finished fifo = Replay();
    EXPECT_EQ(fifo.exitCode, 1);
    EXPECT_EQ(fifo.Last(), "Recording '" + recording.string() + "': cannot be read: not a regular file");
}

} // namespace
