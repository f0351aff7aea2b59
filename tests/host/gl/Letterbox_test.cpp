#include "host/gl/Letterbox.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(Letterbox, TheLargestCentredPortraitViewThatFits)
{
    struct Case {
        int width, height;
        Viewport expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},                           // the game's own shape: the whole window
        {1080, 1920, {0, 0, 1080, 1920}},                       // the same, denser
        {1280, 720, {437, 0, 405, 720}},                        // landscape: bars left and right
        {1000, 960, {230, 0, 540, 960}},                        // wider than the game
        {540, 1200, {0, 120, 540, 960}},                        // taller than the game: bars above and below
        {541, 960, {0, 0, 540, 960}},                           // a pixel too wide: a bar of one pixel
        {100, 100, {22, 0, 56, 100}},     {0, 0, {0, 0, 1, 1}}, // no area: one pixel, never nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Letterbox(c.width, c.height), c.expected) << c.width << " x " << c.height;
    }
}

TEST(Letterbox, TheViewAlwaysFitsInsideTheWindow)
{
    for (int width = 1; width < 400; width += 37) {
        for (int height = 1; height < 400; height += 41) {
            const Viewport view = Letterbox(width, height);
            EXPECT_GE(view.x, 0);
            EXPECT_GE(view.y, 0);
            EXPECT_GE(view.width, 1);
            EXPECT_GE(view.height, 1);
            EXPECT_LE(view.x + view.width, width) << width << " x " << height;
            EXPECT_LE(view.y + view.height, height) << width << " x " << height;
            // One side always spans the window.
            EXPECT_TRUE(view.width == width || view.height == height) << width << " x " << height;
        }
    }
}

} // namespace
