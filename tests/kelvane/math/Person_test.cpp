/*
 * Pins the defaults of a fresh person and the exact text that ToString builds from its two fields,
 * with an empty name leaving its label in place.
 */
#include "kelvane/math/Person.hpp"

#include <gtest/gtest.h>

namespace {

using Kelvane::Gender;
using Kelvane::Person;

TEST(Person, StartsNamelessAndMale)
{
    const Person person;
    EXPECT_EQ(person.Name(), "");
    EXPECT_EQ(person.Gender(), Gender::Male);
}

TEST(Person, TextFormNamesBothFields)
{
    // The cast 5 matches neither gender used here, and the text must then show the bare number.
    const struct {
        const char* name;
        Gender gender;
        const char* text;
    } cases[] = {
        {"Anna", Gender::Female, "Name: Anna, Gender: Female"},
        {"Tom", Gender::Male, "Name: Tom, Gender: Male"},
        {"", Gender::Male, "Name: , Gender: Male"},
        {"Kim", static_cast<Gender>(5), "Name: Kim, Gender: 5"},
    };
    for (const auto& c : cases) {
        Person person;
        person.SetName(c.name);
        person.SetGender(c.gender);
        EXPECT_EQ(person.ToString(), c.text);
    }
}

} // namespace
