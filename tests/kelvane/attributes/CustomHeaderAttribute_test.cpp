/*
 * Checks that a header built from a name alone is not a title and that the second argument makes
 * it one.
 */
#include "kelvane/attributes/CustomHeaderAttribute.hpp"

#include <gtest/gtest.h>

using Kelvane::CustomHeaderAttribute;

TEST(CustomHeaderAttribute, ANameAloneIsNoTitle)
{
    const CustomHeaderAttribute header("Delta Event");
    EXPECT_EQ(header.Name(), "Delta Event");
    EXPECT_FALSE(header.IsTitle());

    const CustomHeaderAttribute title("UI Elements", true);
    EXPECT_EQ(title.Name(), "UI Elements");
    EXPECT_TRUE(title.IsTitle());
}
