/*
 * Compares readable type names in two forms, with namespaces and shortened, over a table holding a
 * plain class, a template instance and a built-in type.
 */
#include "platform/core/TypeName.hpp"

#include <gtest/gtest.h>

namespace Outer::Inner {
struct Plain {};
template <int N> struct Numbered {
};
} // namespace Outer::Inner

using namespace Engine;

TEST(TypeNameTest, TheQualifiedNameKeepsEveryNamespaceAndTheShortOneDropsThemForPlainClasses)
{
    struct Case {
        // A reference suffices: type_info can't be copied, and the object lives until the program
        // ends.
        const std::type_info& type;
        const char* qualified;
        const char* demangled;
    };
    const Case cases[] = {
        {typeid(Outer::Inner::Plain), "Outer::Inner::Plain", "Plain"},
        // A template's arguments may name namespaces of their own: its name is left whole.
        {typeid(Outer::Inner::Numbered<3>), "Outer::Inner::Numbered<3>", "Outer::Inner::Numbered<3>"},
        {typeid(int), "int", "int"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QualifiedTypeName(c.type), c.qualified);
        EXPECT_EQ(DemangledName(c.type.name()), c.demangled);
    }
    // Text that can't be demangled comes back unchanged.
    EXPECT_EQ(DemangledName("not a mangled name"), "not a mangled name");
}
