/*
 * Checks the float colour type: its named constants, clamped and unclamped blending, arithmetic on
 * all four channels and exact equality.
 */
#include "platform/math/Color.hpp"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Color, NamedColoursAreOpaqueExceptClear)
{
    EXPECT_EQ(Color::Red(), Color(1, 0, 0, 1));
    EXPECT_EQ(Color::Green(), Color(0, 1, 0));
    EXPECT_EQ(Color::Gray(), Color::Grey());
    EXPECT_EQ(Color::Clear().a, 0.0f);
    EXPECT_EQ(Color::White().a, 1.0f);
    EXPECT_EQ(Color(0.2f, 0.3f, 0.4f).a, 1.0f);
}

TEST(Color, LerpClampsEveryChannelIncludingAlpha)
{
    Color from = Color::Black();
    Color to{1, 0.5f, 0, 0};
    EXPECT_EQ(Color::Lerp(from, to, 0.5f), Color(0.5f, 0.25f, 0, 0.5f));
    EXPECT_EQ(Color::Lerp(from, to, 2.0f), to);
    EXPECT_EQ(Color::Lerp(from, to, -1.0f), from);
    // Extrapolation may leave the 0 to 1 range: red gives 0 + 2 * 1 = 2 and alpha 1 + 2 * (0 - 1)
    // = -1.
    EXPECT_EQ(Color::LerpUnclamped(from, to, 2.0f), Color(2, 1, 0, -1));
}

TEST(Color, ArithmeticIsPerChannelAndEqualityExact)
{
    Color c{0.5f, 0.25f, 1, 1};
    EXPECT_EQ(c + c, Color(1, 0.5f, 2, 2));
    EXPECT_EQ(c - c, Color(0, 0, 0, 0));
    EXPECT_EQ(c * Color(2, 4, 0, 1), Color(1, 1, 0, 1));
    EXPECT_EQ(c * 2.0f, Color(1, 0.5f, 2, 2));
    EXPECT_EQ(2.0f * c, Color(1, 0.5f, 2, 2));
    EXPECT_EQ(c / 2.0f, Color(0.25f, 0.125f, 0.5f, 0.5f));
    // The float nearest 0.9999999 lies just below 1, so any tolerance in the comparison would make
    // this fail.
    EXPECT_NE(c, Color(0.5f, 0.25f, 1, 0.9999999f));
}
