// The README's pictures of the looks as the test command takes them: scripts/screenshots.sh --looks run
// into the build directory, each picture checked to be a real frame of the game (the runner's shirt and
// skin on screen, many colours), not a blank or one-colour surface.
#include "support/ChildProcess.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

namespace {

struct Counts {
    int shirt = 0;
    int skin = 0;
    std::size_t colours = 0;
};

/// In the middle of the lower half, where the camera keeps the runner.
Counts Count(const unsigned char* pixels, int width, int height)
{
    Counts counts;
    std::set<int> colours;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = pixels + (y * width + x) * 4;
            const int r = p[0], g = p[1], b = p[2];
            colours.insert(r << 16 | g << 8 | b);
            const bool runner = x > width / 4 && x < width * 3 / 4 && y > height / 3 && y < height * 4 / 5;
            // The shirt's red, and the arms' and legs' warm skin, under any look's light.
            counts.shirt += runner && r > 90 && r > 2 * g && r > 2 * b ? 1 : 0;
            counts.skin +=
                runner && r > 120 && g > r * 0.5 && g < r * 0.85 && b > r * 0.3 && b < r * 0.75 ? 1 : 0;
        }
    }
    counts.colours = colours.size();
    return counts;
}

TEST(Screenshots, EveryLooksPictureIsARealFrameWithTheRunner)
{
    const std::filesystem::path out = SPLITRAIL_BINARY_DIR "/screenshots";
    std::filesystem::remove_all(out);
    ChildProcess run({"/usr/bin/env", "SPLITRAIL=" SPLITRAIL_EXECUTABLE, "ASAN_OPTIONS=detect_leaks=0",
                      SPLITRAIL_SOURCE_DIR "/scripts/screenshots.sh", "--looks", out.string()});
    std::string output;
    while (auto line = run.ReadLine(std::chrono::seconds(300))) {
        output += *line + "\n";
    }
    const std::optional<int> status = run.Wait(std::chrono::seconds(30));
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << output;
    for (const int level : {1, 6, 11, 16, 21, 26, 31, 36}) {
        const std::string file = (out / ("look-" + std::to_string(level) + ".png")).string();
        SCOPED_TRACE(file);
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << output;
        EXPECT_EQ(width, 540);
        EXPECT_EQ(height, 960);
        const Counts counts = Count(pixels, width, height);
        stbi_image_free(pixels);
        EXPECT_GT(counts.shirt, 1000) << "the runner's shirt";
        EXPECT_GT(counts.skin, 120) << "the runner's arms and legs";
        EXPECT_GT(counts.colours, 2000u) << "a frame, not a flat colour";
    }
}

} // namespace
