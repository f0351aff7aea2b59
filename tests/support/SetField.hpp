// Writes one serialised field by name through a component's Reflect declaration, as a scene file does:
// tests set the scene references a component keeps private this way.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace TestFields {

template <class Value> struct Setter {
    std::string_view wanted;
    const Value& value;
    bool found = false;

    template <class M> void operator()(std::string_view name, M& member)
    {
        if constexpr (std::is_same_v<M, Value>) {
            if (name == wanted) {
                member = value;
                found = true;
            }
        }
    }
    template <class M> void Method(std::string_view, M) {}
    template <class M> void Transient(std::string_view, M&) {}
};

} // namespace TestFields

template <class C, class Value> void SetField(C& component, std::string_view name, const Value& value)
{
    TestFields::Setter<Value> setter{name, value};
    component.Reflect(setter);
    if (!setter.found) {
        throw std::logic_error("no field '" + std::string(name) + "' of that type");
    }
}
