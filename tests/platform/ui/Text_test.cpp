/*
 * Checks that rich text splits into styled runs and that unrecognised tags survive as plain
 * characters.
 */
#include "platform/ui/Text.hpp"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Text, MarkupBecomesStyledRuns)
{
    const Color white = Color::White();
    const auto runs = Text::ParseRichText("FPS: <b><color=#FF0000>12.5</color></b> ms", white);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (TextRun{"FPS: ", white, false}));
    EXPECT_EQ(runs[1], (TextRun{"12.5", Color(1, 0, 0, 1), true}));
    EXPECT_EQ(runs[2], (TextRun{" ms", white, false}));
}

TEST(Text, UnknownOrBrokenMarkupIsDrawnAsWritten)
{
    for (const char* raw : {"<i>x</i>", "<color=#GG0000>x", "a < b", "</b>", "x</color>", "<color=#FF00>x"}) {
        // Joining the runs must give back the raw string however the parser split it, so a bad tag
        // may not lose a single character.
        std::string drawn;
        for (const TextRun& run : Text::ParseRichText(raw, Color::White())) {
            drawn += run.text;
        }
        EXPECT_EQ(drawn, raw);
    }
    Text label;
    label.text = "<b>Level 3</b>";
    EXPECT_EQ(label.PlainText(), "Level 3");
    EXPECT_FALSE(label.raycastTarget);
}
