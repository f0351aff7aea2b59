// The runs that start from an emptied data directory (the level table, replays, the level tools) as a
// user starts them: a directory a player's game wrote to is left byte for byte as it was, and one these
// runs made can be used again.
#include "app/CleanDataDirectory.hpp"

#include "support/GameProcess.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string Assets = SPLITRAIL_SOURCE_DIR "/assets";
const std::string Level = Assets + "/levels/Level01.json";

/// Every file in the directory (names relative to it) with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "<not a file>";
    }
    return files;
}

std::vector<std::string> With(std::vector<std::string> arguments, const std::filesystem::path& data)
{
    arguments.insert(arguments.end(), {"--data-dir", data.string(), "--assets", Assets});
    return arguments;
}

class CleanDataDirectoryTest : public ::testing::Test {
protected:
    CleanDataDirectoryTest()
    {
        // A player's directory: level 3 won, so the counter is 3 and the analytics hold the run.
        const Finished won = RunGame(With({"--headless", "--autoplay", "--level", "3"}, player.Path()));
        EXPECT_EQ(won.exitCode, 0) << won.Last();
        // A recording to replay, made elsewhere.
        RunGame(With({"--headless", "--autoplay", "--frames", "30", "--record", recording.string()},
                     elsewhere.Path()));
        EXPECT_TRUE(std::filesystem::exists(recording));
    }

    TempDir player;
    TempDir elsewhere;
    std::filesystem::path recording = elsewhere / "run.jsonl";
};

TEST_F(CleanDataDirectoryTest, NoRunFromACleanStartChangesADirectoryAPlayersGameWroteTo)
{
    const auto before = Contents(player.Path());
    ASSERT_TRUE(before.contains("settings.sqlite"));
    ASSERT_TRUE(before.contains("analytics.jsonl"));
    const std::vector<std::vector<std::string>> runs = {
        {"--replay", recording.string(), "--headless"},
        {"validate", Level},
        {"--levels", "all"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run[0]);
        const Finished refused = RunGame(With(run, player.Path()));
        EXPECT_NE(refused.exitCode, 0);
        ASSERT_EQ(refused.lines.size(), 1u) << refused.Last();
        EXPECT_EQ(refused.Last(), "splitrail: the data directory '" + player.Path().string() +
                                      "' holds data these runs did not make ('" +
                                      (player / before.begin()->first).filename().string() +
                                      "'), a player's perhaps: left as it is; give a new or empty "
                                      "directory, or none")
            << "one line naming the directory and something in it";
        EXPECT_EQ(Contents(player.Path()), before) << "byte for byte as it was";
    }
    const Finished preview =
        RunGame(With({"preview", Level, "--out", (elsewhere / "p.png").string()}, player.Path()));
    EXPECT_EQ(preview.exitCode, 0) << preview.Last();
    EXPECT_EQ(Contents(player.Path()), before) << "a preview reads the level only";

    // The game itself still plays on from there.
    const Finished next = RunGame(With({"--headless", "--autoplay"}, player.Path()));
    EXPECT_TRUE(next.Has("level 4 (")) << next.Last();
}

TEST_F(CleanDataDirectoryTest, ADirectoryTheseRunsMadeIsTheirsToUseAgain)
{
    TempDir parent;
    const std::filesystem::path data = parent / "new";
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE("time " + std::to_string(time));
        const Finished checked = RunGame(With({"validate", Level}, data));
        EXPECT_EQ(checked.exitCode, 0) << checked.Last();
        EXPECT_TRUE(std::filesystem::is_regular_file(data / CleanDataDirectory::MarkName));
        const Finished replayed = RunGame(With({"--replay", recording.string(), "--headless"}, data));
        EXPECT_EQ(replayed.exitCode, 0) << replayed.Last();
    }
}

} // namespace
