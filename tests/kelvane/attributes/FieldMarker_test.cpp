/*
 * Lets a component declare markers for its fields and checks that a tool can read them back.
 * VisitFieldMarkers hands a visitor to the component's static Markers function, which calls it
 * once per marker with a field name and a marker object; the marker's type selects one of
 * Describer's overloads, which turns it into a line of text. For a component without Markers the
 * visitor is not called. The relations between the marker types are checked at compile time.
 */
#include "kelvane/attributes/ClampAttribute.hpp"
#include "kelvane/attributes/CustomHeaderAttribute.hpp"
#include "kelvane/attributes/FieldMarker.hpp"
#include "kelvane/attributes/GroupAttribute.hpp"
#include "kelvane/attributes/MultilineCustom.hpp"
#include "kelvane/attributes/ReadOnlyAttribute.hpp"
#include "kelvane/attributes/TagAttribute.hpp"

#include "platform/core/Behaviour.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace Kelvane;

namespace {

// A component as a game programmer writes one: its fields, and their markers declared beside them.
class Turret : public Engine::Behaviour {
public:
    float range = 12;
    std::string targetTag = "Player";
    std::string note;
    int shotsFired = 0;
    bool homing = false;

    // Static, so the markers can be read without a component instance. The visitor is a template
    // parameter because the markers differ in type: a visitor must accept every type used below or
    // the call does not compile.
    template <class V> static void Markers(V&& mark)
    {
        mark("range", CustomHeaderAttribute("Aiming", true));
        mark("range", ClampAttribute(2, 40));
        mark("targetTag", TagAttribute());
        mark("note", MultilineCustom(4));
        mark("shotsFired", ReadOnlyAttribute());
        mark("homing", GroupAttribute("Extras", false));
    }
};

class Crate : public Engine::Behaviour {};

// A tool's view of the markers: one line per marker, in declaration order.
struct Describer {
    std::vector<std::string> lines;

    void operator()(std::string_view field, const CustomHeaderAttribute& m)
    {
        Add(field, "header " + m.Name() + (m.IsTitle() ? " (title)" : ""));
    }
    void operator()(std::string_view field, const ClampAttribute& m)
    {
        // The casts drop the decimals that std::to_string would print for a float, such as
        // 2.000000.
        Add(field,
            "clamp " + std::to_string(int(m.ClampLimits.x)) + ".." + std::to_string(int(m.ClampLimits.y)));
    }
    void operator()(std::string_view field, const TagAttribute&) { Add(field, "tag"); }
    void operator()(std::string_view field, const MultilineCustom& m)
    {
        Add(field, "lines " + std::to_string(m.Lines));
    }
    void operator()(std::string_view field, const ReadOnlyAttribute&) { Add(field, "read-only"); }
    void operator()(std::string_view field, const GroupAttribute& m)
    {
        Add(field, "group " + m.PrefixText());
    }

    void Add(std::string_view field, const std::string& what)
    {
        // The copy keeps the line valid on its own, whatever the field name views.
        lines.push_back(std::string(field) + ": " + what);
    }
};

} // namespace

TEST(FieldMarker, AToolReadsAComponentsMarkersInDeclarationOrder)
{
    Describer describer;
    VisitFieldMarkers<Turret>(describer);
    EXPECT_EQ(describer.lines, (std::vector<std::string>{
                                   "range: header Aiming (title)",
                                   "range: clamp 2..40",
                                   "targetTag: tag",
                                   "note: lines 4",
                                   "shotsFired: read-only",
                                   "homing: group Extras",
                               }));
}

TEST(FieldMarker, AComponentWithoutMarkersHasNone)
{
    static_assert(HasFieldMarkers<Turret>);
    static_assert(!HasFieldMarkers<Crate>);
    int visited = 0;
    // A generic lambda takes markers of any type, so one counter serves them all.
    VisitFieldMarkers<Crate>([&visited](std::string_view, const auto&) { ++visited; });
    EXPECT_EQ(visited, 0);
}

TEST(FieldMarker, EveryMarkerDerivesFromTheBase)
{
    static_assert(std::is_base_of_v<FieldMarker, ClampAttribute>);
    static_assert(std::is_base_of_v<FieldMarker, CustomHeaderAttribute>);
    static_assert(std::is_base_of_v<FieldMarker, GroupAttribute>);
    static_assert(std::is_base_of_v<FieldMarker, MultilineCustom>);
    static_assert(std::is_base_of_v<FieldMarker, ReadOnlyAttribute>);
    static_assert(std::is_base_of_v<FieldMarker, TagAttribute>);
    // Both values are exact in binary, so they can be compared without a tolerance.
    const ClampAttribute clamp(-1.5f, 2.5f);
    EXPECT_EQ(clamp.ClampLimits.x, -1.5f) << "x is the lower limit";
    EXPECT_EQ(clamp.ClampLimits.y, 2.5f);
}
