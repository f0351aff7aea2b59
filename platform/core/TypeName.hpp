/// @file
/// Readable names of C++ types, demangled from what the compiler records: the qualified spelling for
/// names that are stored or must stay unique ("PersistenceTest::Tally", "game::Settings<2>"), and the
/// short one for messages, as a game programmer wrote the class ("Player", "Note<3>").
#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

/// The demangled, fully qualified name of a type; the mangled one when it cannot be demangled.
std::string QualifiedTypeName(const std::type_info& type);

/// Demangled name of a type, for messages: a plain class without its namespace.
std::string DemangledName(const char* mangled);

} // namespace Engine
