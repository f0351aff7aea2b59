/// @file
/// Field markers: small immutable records that tell the scene editor and tools how to show a component's
/// field (a heading, a clamp range, a group, ...); the running game never reads them. A component declares
/// its markers once, beside its Reflect declaration, as a static member that hands each marker with its
/// field's name to a visitor, in declaration order:
/// @code
/// template <class V> static void Markers(V&& mark) { mark("fpsText", CustomHeaderAttribute("UI", true)); }
/// @endcode
#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

namespace Kelvane {

/// The base of every marker.
struct FieldMarker {};

namespace FieldMarkerDetail {
/// Stands in for a tool's visitor when testing whether a type declares markers.
struct AnyMarker {
    template <class M> void operator()(std::string_view, const M&) const {}
};
} // namespace FieldMarkerDetail

/// Whether component type T declares field markers.
template <class T>
concept HasFieldMarkers = requires(FieldMarkerDetail::AnyMarker mark)
{
    T::Markers(mark);
};

/// Calls visitor(fieldName, marker) for each marker T declares, in order; nothing when it declares none.
template <class T, class Visitor> void VisitFieldMarkers(Visitor&& visitor)
{
    if constexpr (HasFieldMarkers<T>) {
        T::Markers([&visitor](std::string_view field, const auto& marker) {
            static_assert(std::derived_from<std::remove_cvref_t<decltype(marker)>, FieldMarker>,
                          "a field marker derives from Kelvane::FieldMarker");
            visitor(field, marker);
        });
    }
}

} // namespace Kelvane
