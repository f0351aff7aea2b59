/*
 * Checks the text widths that FontMetrics reports: they add up by character, grow in step with the
 * font size and stay defined for broken UTF-8.
 */
#include "platform/gui/FontFiles.hpp"
#include "platform/gui/FontMetrics.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Engine::GUI;

TEST(FontMetrics, WidthsAddUpAndGrowWithTheSize)
{
    EXPECT_EQ(FontMetrics::Width("", 24), 0);
    EXPECT_FLOAT_EQ(FontMetrics::Width("ab", 24), FontMetrics::Width("a", 24) + FontMetrics::Width("b", 24));
    EXPECT_FLOAT_EQ(FontMetrics::Width("Level 12", 48), 2 * FontMetrics::Width("Level 12", 24));
}

TEST(FontMetrics, TheShippedFaceIsProportional)
{
    if (!std::filesystem::exists(Engine::FontFiles::Regular)) {
        GTEST_SKIP() << "DejaVu Sans is not installed: widths use the fixed advance";
    }
    EXPECT_TRUE(FontMetrics::FromFontFile());
    // The factor rules out a fixed advance, which would make both letters equally wide.
    EXPECT_GT(FontMetrics::Width("W", 20), 1.5f * FontMetrics::Width("i", 20));
    // Digits share one advance, so columns of numbers line up.
    EXPECT_FLOAT_EQ(FontMetrics::Width("1", 20), FontMetrics::Width("8", 20));
}

TEST(FontMetrics, BrokenUtf8CountsAsReplacementMarksAndNeverReadsPastTheEnd)
{
    const float mark = FontMetrics::Width("?", 20);
    // A lead byte alone, a three-byte sequence cut after two and a stray continuation byte each
    // count as one mark, not one per byte.
    EXPECT_FLOAT_EQ(FontMetrics::Width("\xC3", 20), mark);
    EXPECT_FLOAT_EQ(FontMetrics::Width("\xE2\x82", 20), mark);
    EXPECT_FLOAT_EQ(FontMetrics::Width("\x80", 20), mark);
    EXPECT_GT(FontMetrics::Width("\xC3\xA9", 20), 0);
}
