// The executable as a player or CI starts it: one line per headless autoplay, progress kept across runs.
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

namespace {

std::string RunOnce(const TempDir& data, std::optional<int>& exitCode)
{
    ChildProcess game({SPLITRAIL_EXECUTABLE, "--headless", "--autoplay", "--data-dir", data.Path().string(),
                       "--assets", SPLITRAIL_SOURCE_DIR "/assets"});
    std::string last;
    while (auto line = game.ReadLine(std::chrono::seconds(120))) {
        last = *line;
    }
    exitCode = game.Wait(std::chrono::seconds(30));
    return last;
}

} // namespace

TEST(Executable, AutoplayPrintsOneLineAndTheNextRunPlaysTheNextLevel)
{
    TempDir data;
    std::optional<int> exitCode;
    const std::string first = RunOnce(data, exitCode);
    EXPECT_EQ(exitCode, 0);
    const std::regex line(
        R"(level (\d+) \((levels/Level\d\d)\): won after (\d+\.\d) s, gates passed (\d+), gates rejected (\d+))");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(first, parts, line)) << first;
    EXPECT_EQ(parts[1], "1");
    EXPECT_EQ(parts[2], "levels/Level01");

    // The win was stored before the process ended: a new process plays level 2.
    const std::string second = RunOnce(data, exitCode);
    ASSERT_TRUE(std::regex_match(second, parts, line)) << second;
    EXPECT_EQ(parts[1], "2");
    EXPECT_EQ(parts[2], "levels/Level02");
}
