/*
 * Checks the text made from values: floats run through a table of ordinary and extreme values,
 * other types are appended in turn to one string.
 */
#include "debug/ValueText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Kelvane;

namespace {

TEST(ValueText, FloatsUseTheGeneralFormatWithUpToSevenSignificantDigits)
{
    struct Case {
        float value;
        const char* text;
    };
    // The rows sit on both sides of the switch to exponent form: 1234567 fits in seven digits and
    // stays plain, 12345678 rounds to 1.234568E+07.
    const Case cases[] = {
        {0, "0"},
        {-0.0f, "-0"},
        {1.5f, "1.5"},
        {-2, "-2"},
        {0.1f, "0.1"},
        {16.666666f, "16.66667"},
        {1234567, "1234567"},
        {12345678, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const Case& c : cases) {
        // The prefix shows that the call appends: an assignment would lose it.
        std::string text = "kept:";
        ValueText::AppendInvariantFloat(text, c.value);
        EXPECT_EQ(text, std::string("kept:") + c.text) << c.text;
    }
}

TEST(ValueText, OtherTypesUseTheirOwnConversion)
{
    std::string text;
    ValueText::Append(text, 7u);
    text += '|';
    ValueText::Append(text, std::string_view("view"));
    text += '|';
    ValueText::Append(text, 2.5);
    EXPECT_EQ(text, "7|view|2.5");
}

} // namespace
