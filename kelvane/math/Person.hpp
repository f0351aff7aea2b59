/// @file
/// Person: a name with a gender, as PersonFactory draws them. Plain value type; an absent name is the
/// empty text.
#pragma once

#include "kelvane/math/Gender.hpp"

#include <string>
#include <utility>

namespace Kelvane {

/// A name with a gender.
class Person {
public:
    Person() = default;

    /// The name; empty when absent.
    const std::string& Name() const { return name_; }
    /// Replaces the name.
    void SetName(std::string name) { name_ = std::move(name); }
    /// Male unless set.
    Kelvane::Gender Gender() const { return gender_; }
    /// Replaces the gender.
    void SetGender(Kelvane::Gender gender) { gender_ = gender; }

    /// "Name: Anna, Gender: Female".
    std::string ToString() const;

private:
    std::string name_;
    Kelvane::Gender gender_ = Kelvane::Gender::Male;
};

} // namespace Kelvane
