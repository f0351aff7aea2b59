/// @file
/// PersonFactory: draws random people and names from two name lists, one per gender, loaded once for the
/// whole application from two text files or two packaged text resources (one name per line). All state
/// is static and belongs to the main thread. Draws before a load log "Not initialized. Initialization
/// required." and give nothing; a later load replaces both lists.
#pragma once

#include "kelvane/math/Gender.hpp"
#include "kelvane/math/Person.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Kelvane {

/// Random people and names from the two loaded name lists; static only.
class PersonFactory {
public:
    PersonFactory() = delete;

    /// Loads both lists from files, split at CR LF, LF or CR (no extra empty line after a last break).
    static void Initialize(const std::string& femaleNamePath, const std::string& maleNamePath);
    /// Loads both lists from packaged text resources, split at every LF: empty pieces and CRs stay.
    static void InitializeWithResources(const std::string& femaleNamePath, const std::string& maleNamePath);

    /// A person of a gender drawn from min..max (see GetRandomName) with a name of that gender.
    static std::optional<Person> GetRandomPerson(int min = 0, int max = 10);
    /// A person of that gender with a name from its list; nothing before a load.
    static std::optional<Person> GetPersonByGender(Gender gender);
    /// A random entry of the gender's list (Female for any value but Male); nothing if the list is empty.
    static std::optional<std::string> GetNameByGender(Gender gender);
    /// A name of a gender drawn as the parity of an int from max(min, 0) (included) to max(max, 0).
    static std::optional<std::string> GetRandomName(int min = 0, int max = 10);

    /// The loaded male names, in file order.
    static const std::vector<std::string>& MaleNames();
    /// The loaded female names, in file order.
    static const std::vector<std::string>& FemaleNames();
    /// True once a load has completed, even when a list failed to load.
    static bool IsInitialized();

private:
    static Gender GetRandomGender(int min, int max);
};

} // namespace Kelvane
