// The readable name of a record type ("Progress", "game::Settings<2>"), as the binary file stores it
// and as failures name the record. Worked out once per type.
#pragma once

#include <string>
#include <typeinfo>

namespace Kelvane {

/// The demangled name of a type.
std::string ReadableTypeName(const std::type_info& type);

template <class T> const std::string& RecordTypeName()
{
    static const std::string name = ReadableTypeName(typeid(T));
    return name;
}

} // namespace Kelvane
