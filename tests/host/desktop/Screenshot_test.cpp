/*
 * Checks how a screenshot is addressed by pixel and how it is written as a PNG, including what is
 * logged when that fails. A small picture with four different colours serves as input, so a
 * flipped or swapped axis shows up as a wrong colour. Log lines are captured around the writes,
 * since a failure is reported both by the false result and by one error line.
 */
#include "host/desktop/Screenshot.hpp"

#include "platform/core/Log.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

using namespace Engine;

namespace {

// Two by two: the top row red and green, the bottom row blue and white.
Screenshot Checker()
{
    // Four bytes a pixel, RGBA, with the top row stored first.
    return {2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
}

// At turns the stored order over: (0, 0) is blue, the first pixel of the second stored row.
// Coordinates off the picture give the clear colour instead of reading outside the buffer.
TEST(ScreenshotTest, AtCountsFromTheBottomLeft)
{
    const Screenshot shot = Checker();
    EXPECT_EQ(shot.At(0, 0), Color::Blue());
    EXPECT_EQ(shot.At(1, 0), Color::White());
    EXPECT_EQ(shot.At(0, 1), Color::Red());
    EXPECT_EQ(shot.At(1, 1), Color::Green());
    EXPECT_EQ(shot.At(2, 0), Color::Clear());
    EXPECT_EQ(shot.At(0, -1), Color::Clear());
}

TEST(ScreenshotTest, WritesAPngThatReadsBackTheSameAndMakesItsFolders)
{
    TempDir dir;
    const auto path = dir / "shots" / "today" / "frame.png";
    LogCapture log;
    ASSERT_TRUE(Checker().WritePng(path));
    EXPECT_TRUE(log.Lines().empty());
    int width = 0, height = 0, channels = 0;
    // Four channels are forced so that the 16 bytes compare one to one with the source.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 16), Checker().rgba);
    stbi_image_free(pixels);
}

TEST(ScreenshotTest, AFileThatCannotBeWrittenIsAnErrorNamingIt)
{
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // cases run. A plain file standing where the path needs a folder makes the write fail.
    std::ofstream(dir / "plain.txt") << "not a folder";
    struct Case {
        Screenshot shot;
        std::filesystem::path path;
        std::string line;
    };
    const Case cases[] = {
        {Checker(), dir / "plain.txt" / "frame.png",
         "Screenshot '" + (dir / "plain.txt" / "frame.png").string() + "': cannot write the file"},
        {Screenshot{}, dir / "empty.png",
         "Screenshot '" + (dir / "empty.png").string() + "': nothing drawn to write"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the count of errors at one.
        LogCapture log;
        EXPECT_FALSE(c.shot.WritePng(c.path));
        ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
        // Just the start is compared, as the system's own reason may follow it.
        EXPECT_TRUE(log.Texts(LogLevel::Error)[0].starts_with(c.line)) << log.Texts(LogLevel::Error)[0];
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

TEST(ScreenshotTest, AWriteThatFailsOnlyAtTheFlushIsAnErrorToo)
{
    // The device takes the open and the buffered writes, and refuses the bytes once they reach it.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    LogCapture log;
    EXPECT_FALSE(Checker().WritePng("/dev/full"));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // The reason has to be the one from the failed flush, so the error number must survive until
    // the line is logged.
    EXPECT_EQ(log.Texts(LogLevel::Error)[0],
              "Screenshot '/dev/full': cannot write the file: " + std::string(std::strerror(ENOSPC)));
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
}

} // namespace
