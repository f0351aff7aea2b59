#include "platform/core/TypeName.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {
namespace {

std::string Demangle(const char* mangled)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

} // namespace

std::string QualifiedTypeName(const std::type_info& type)
{
    return Demangle(type.name());
}

std::string DemangledName(const char* mangled)
{
    std::string name = Demangle(mangled);
    // Messages name the class as a game programmer wrote it, without its namespace.
    if (auto colon = name.rfind("::"); colon != std::string::npos && name.find('<') == std::string::npos) {
        name = name.substr(colon + 2);
    }
    return name;
}

} // namespace Engine
