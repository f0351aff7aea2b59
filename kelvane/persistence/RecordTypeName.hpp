/// @file
/// The readable name of a record type ("Progress", "game::Settings<2>"), as the binary file stores it
/// and as failures name the record. Worked out once per type.
#pragma once

#include "platform/core/TypeName.hpp"

#include <string>

namespace Kelvane {

/// The record type's name as failures report it.
template <class T> const std::string& RecordTypeName()
{
    static const std::string name = Engine::QualifiedTypeName(typeid(T));
    return name;
}

} // namespace Kelvane
