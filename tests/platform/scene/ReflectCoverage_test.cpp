/*
 * Checks the tool that finds members a component's Reflect fails to mention. UnlistedMembers
 * compares the bytes of an object with the fields its Reflect lists, and returns a line giving the
 * type, the byte range and the preceding member. The sample types come in pairs chosen by a
 * template flag: with false one member stays unlisted and must be reported, with true it is listed
 * as transient and the type must pass. One test applies the same rule to every component type
 * registered in the program.
 */
#include "platform/scene/ReflectCoverage.hpp"

#include "SceneTestTypes.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/ui/EventHandlers.hpp"
#include "support/RuntimeFixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace Engine;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Each type forgets one member (`hidden`); its twin, built with Listed = true, lists it as transient.
template <bool Listed> class ForgotAFloat : public Behaviour {
public:
    float speed = 1;
    // It lies between two listed floats, so the gap shows up right after speed.
    float hidden = 2;
    float range = 3;
    template <class V> void Reflect(V& v)
    {
        v("speed", speed);
        v("range", range);
        if constexpr (Listed) {
            v.Transient("hidden", hidden);
        }
    }
};

// A bool that fits in the padding before the double: only the constructor's write gives it away.
template <bool Listed> class ForgotABoolInPadding : public Behaviour {
public:
    bool flag = false;
    bool hidden = false;
    double precise = 0;
    template <class V> void Reflect(V& v)
    {
        v("flag", flag);
        v("precise", precise);
        if constexpr (Listed) {
            v.Transient("hidden", hidden);
        }
    }
};

// Run-time state at the end, inside the object's tail padding.
template <bool Listed> class ForgotTheLastMember : public Behaviour {
public:
    double precise = 0;
    int count = 5;
    template <class V> void Reflect(V& v)
    {
        v("precise", precise);
        v("count", count);
        if constexpr (Listed) {
            v.Transient("hidden", hidden);
        }
    }

private:
    // Being private, its address cannot be taken by the tests, which is why this type is checked
    // by the end of its range and not by an offset.
    float hidden = 0;
};

// The first member of a plain component, right after the engine base's data.
template <bool Listed> class ForgotTheFirstMember : public Component {
public:
    int hidden = 4;
    std::string note;
    template <class V> void Reflect(V& v)
    {
        if constexpr (Listed) {
            v.Transient("hidden", hidden);
        }
        v("note", note);
    }
};

// Here the unlisted part is no named member but the base object of the interface, which takes up
// room of its own in the component. TransientBases accounts for it.
template <bool Listed> class ForgotAnInterface : public Behaviour, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    template <class V> void Reflect(V& v)
    {
        v("clicks", clicks);
        if constexpr (Listed) {
            TransientBases<IPointerClickHandler>(v, *this);
        }
    }
};

// A plain record and not a component. It can be checked because it has a Reflect of its own, and
// it passes the flag's meaning on to its hidden list.
template <bool Listed> struct Leg {
    float spread = 0.5f;
    std::vector<int> hidden;
    template <class V> void Reflect(V& v)
    {
        v("spread", spread);
        if constexpr (Listed) {
            v.Transient("hidden", hidden);
        }
    }
};

template <bool Listed> struct Body {
    std::vector<Leg<Listed>> legs;
    template <class V> void Reflect(V& v) { v("legs", legs); }
};

// The forgotten member sits in a record inside a record inside a list.
template <bool Listed> class ForgotInARecord : public Behaviour {
public:
    // The list is empty in a new object, so the check must reach the record type without relying
    // on an existing element.
    std::vector<Body<Listed>> bodies;
    template <class V> void Reflect(V& v) { v("bodies", bodies); }
};

// Lives outside any component, so its address can never fall within the bytes of one.
float sharedByAll = 0;

class ListsAStranger : public Behaviour {
public:
    template <class V> void Reflect(V& v) { v("shared", sharedByAll); }
};

class ReflectCoverageTest : public RuntimeTest {};

TEST_F(ReflectCoverageTest, EveryRegisteredTypeAccountsForEachMember)
{
    // Without this lower bound, an empty registry would let the next line pass without having
    // checked a single type.
    EXPECT_GT(ComponentRegistry::Names().size(), 20u);
    EXPECT_EQ(ComponentRegistry::LayoutProblems(), std::vector<std::string>{});
}

// The reported stretch, read back from the line.
std::pair<std::size_t, std::size_t> Bytes(const std::string& line)
{
    std::size_t from = 0;
    std::size_t to = 0;
    const std::size_t at = line.find("bytes ");
    // The search result is tested first, so that a missing range is never used as an offset into
    // the text. Both numbers have to be read. If not, the failure is recorded and the caller still
    // gets a pair back.
    if (at == std::string::npos || std::sscanf(line.c_str() + at, "bytes %zu..%zu", &from, &to) != 2) {
        ADD_FAILURE() << "no byte range in: " << line;
    }
    return {from, to};
}

// Takes the member as an untyped pointer, so that a base object can be measured as well as a data
// member. The result is the distance in bytes from the start of the object.
template <class T> std::size_t OffsetOf(const T& object, const void* member)
{
    return static_cast<std::size_t>(static_cast<const unsigned char*>(member) -
                                    reinterpret_cast<const unsigned char*>(&object));
}

TEST_F(ReflectCoverageTest, AForgottenMemberIsOneLineNamingTheTypeAndWhereItLies)
{
    struct Case {
        std::string problem;
        std::size_t hiddenAt;
        std::string where;
    };
    // These objects serve only to measure where the hidden parts lie. The check itself is given
    // just the type.
    ForgotAFloat<false> aFloat;
    ForgotABoolInPadding<false> aBool;
    ForgotTheFirstMember<false> first;
    ForgotAnInterface<false> anInterface;
    // Each case pairs the reported line with the measured place of the hidden part. For the
    // interface, that place is where its base object begins within the component.
    const std::vector<Case> cases = {
        {UnlistedMembers<ForgotAFloat<false>>("ForgotAFloat"), OffsetOf(aFloat, &aFloat.hidden),
         "Component type 'ForgotAFloat': bytes "},
        {UnlistedMembers<ForgotABoolInPadding<false>>("ForgotABoolInPadding"), OffsetOf(aBool, &aBool.hidden),
         "Component type 'ForgotABoolInPadding': bytes "},
        {UnlistedMembers<ForgotTheFirstMember<false>>("ForgotTheFirstMember"), OffsetOf(first, &first.hidden),
         "Component type 'ForgotTheFirstMember': bytes "},
        {UnlistedMembers<ForgotAnInterface<false>>("ForgotAnInterface"),
         OffsetOf(anInterface, static_cast<const IPointerClickHandler*>(&anInterface)),
         "Component type 'ForgotAnInterface': bytes "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_THAT(c.problem, StartsWith(c.where));
        EXPECT_THAT(c.problem, HasSubstr("hold a member its Reflect neither stores with v(name, member) nor "
                                         "leaves out with v.Transient(name, member)"));
        const auto [from, to] = Bytes(c.problem);
        // The range has to contain the first byte of the hidden part. It may be wider, so exact
        // limits are not compared.
        EXPECT_LE(from, c.hiddenAt);
        EXPECT_GE(to, c.hiddenAt);
    }
    EXPECT_THAT(cases[0].problem, HasSubstr(" after 'speed' "));
    EXPECT_THAT(cases[1].problem, HasSubstr(" after 'flag' "));
    // No listed member comes before the hidden one here, so the line names the engine base class
    // instead.
    EXPECT_THAT(cases[2].problem, HasSubstr(" after 'Component' "));

    const std::string last = UnlistedMembers<ForgotTheLastMember<false>>("ForgotTheLastMember");
    EXPECT_THAT(last, StartsWith("Component type 'ForgotTheLastMember': bytes "));
    EXPECT_THAT(last, HasSubstr(" after 'count' "));
    // The range includes its last byte, so one that reaches the end of the object stops at its
    // size minus one. For an object of 48 bytes that would be 47.
    EXPECT_EQ(Bytes(last).second, sizeof(ForgotTheLastMember<false>) - 1);
}

TEST_F(ReflectCoverageTest, RecordsReachedThroughFieldsAreCheckedToo)
{
    const std::string problem = UnlistedMembers<ForgotInARecord<false>>("ForgotInARecord");
    // The line names legs, the field whose record has the gap, and not the outer bodies, whose own
    // record lists everything it has.
    EXPECT_THAT(problem, StartsWith("Component type 'ForgotInARecord': the record of field 'legs': bytes "));
    EXPECT_THAT(problem, HasSubstr(" after 'spread' "));
}

TEST_F(ReflectCoverageTest, MembersListedAsTransientAccountForEveryByte)
{
    // These twins differ from the types reported above only in the extra transient entry, so that
    // entry alone must clear the report.
    EXPECT_EQ(UnlistedMembers<ForgotAFloat<true>>("ForgotAFloat"), "");
    EXPECT_EQ(UnlistedMembers<ForgotABoolInPadding<true>>("ForgotABoolInPadding"), "");
    EXPECT_EQ(UnlistedMembers<ForgotTheLastMember<true>>("ForgotTheLastMember"), "");
    EXPECT_EQ(UnlistedMembers<ForgotTheFirstMember<true>>("ForgotTheFirstMember"), "");
    EXPECT_EQ(UnlistedMembers<ForgotAnInterface<true>>("ForgotAnInterface"), "");
    // The flag is handed down through both records, so the innermost one lists its hidden member
    // too.
    EXPECT_EQ(UnlistedMembers<ForgotInARecord<true>>("ForgotInARecord"), "");
    EXPECT_EQ(UnlistedMembers<SceneTestRunner>("SceneTestRunner"), "");
}

TEST_F(ReflectCoverageTest, AReflectThatListsSomethingElseIsRefused)
{
    // The listed variable has an address outside the object, so it cannot account for any of its
    // bytes. The line names the field and gives no byte range.
    EXPECT_EQ(
        UnlistedMembers<ListsAStranger>("ListsAStranger"),
        "Component type 'ListsAStranger': its Reflect lists 'shared', which is not a member of the object");
}

} // namespace
