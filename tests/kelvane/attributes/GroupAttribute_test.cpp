/*
 * Checks that a default group has an empty prefix and a cleared flag, and that given arguments are
 * kept.
 */
#include "kelvane/attributes/GroupAttribute.hpp"

#include <gtest/gtest.h>

using Kelvane::GroupAttribute;

TEST(GroupAttribute, WithoutArgumentsThereIsNoPrefix)
{
    const GroupAttribute plain;
    EXPECT_EQ(plain.PrefixText(), "");
    EXPECT_FALSE(plain.OnlyShowPrefixIfNotExpanded());

    const GroupAttribute prefixed("Speed: ", true);
    EXPECT_EQ(prefixed.PrefixText(), "Speed: ");
    EXPECT_TRUE(prefixed.OnlyShowPrefixIfNotExpanded());
}
