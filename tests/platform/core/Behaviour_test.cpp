/*
 * Checks that the runtime calls each step a behaviour overrides, whatever the access of the
 * override and however the component was made. The classes report to Seen, which counts calls
 * under "Type.Step" in one shared map. Ways lists the means of creating a component of a type; the
 * tests go through them, clear the map, attach the component, run frames and compare the counts.
 * The object is destroyed after each round so that it cannot add to the counts of the next.
 */
#include "platform/core/Behaviour.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/Instantiate.hpp"
#include "support/RuntimeFixture.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace Engine;

namespace {

// Steps seen, by "Type.Step"; the types keep no members so that their Reflect stays empty.
std::map<std::string, int> calls;

void Seen(const char* type, const char* step)
{
    // A key seen for the first time starts at 0, so no step has to be entered beforehand.
    ++calls[std::string(type) + "." + step];
}

class PublicSteps : public Behaviour {
public:
    template <class V> void Reflect(V&) {}
    void Start() override { Seen("PublicSteps", "Start"); }
    void FixedUpdate() override { Seen("PublicSteps", "FixedUpdate"); }
    void Update() override { Seen("PublicSteps", "Update"); }
    void LateUpdate() override { Seen("PublicSteps", "LateUpdate"); }
    void OnGUI() override { Seen("PublicSteps", "OnGUI"); }
};

class ProtectedSteps : public Behaviour {
public:
    template <class V> void Reflect(V&) {}

protected:
    // The name comes from a virtual call, so that steps inherited by a derived class are counted
    // under the derived class's own name.
    void Start() override { Seen(Name(), "Start"); }
    void FixedUpdate() override { Seen(Name(), "FixedUpdate"); }
    void Update() override { Seen(Name(), "Update"); }
    void LateUpdate() override { Seen(Name(), "LateUpdate"); }
    void OnGUI() override { Seen(Name(), "OnGUI"); }
    virtual const char* Name() const { return "ProtectedSteps"; }
};

class PrivateSteps : public Behaviour {
public:
    template <class V> void Reflect(V&) {}

private:
    // A private override can still be called through the base class, because access is checked
    // against the type the call is made through, not the class that overrides.
    void Start() override { Seen("PrivateSteps", "Start"); }
    void FixedUpdate() override { Seen("PrivateSteps", "FixedUpdate"); }
    void Update() override { Seen("PrivateSteps", "Update"); }
    void LateUpdate() override { Seen("PrivateSteps", "LateUpdate"); }
    void OnGUI() override { Seen("PrivateSteps", "OnGUI"); }
};

// Every step comes from the class in between, none from this one.
class StepsFromItsBase : public ProtectedSteps {
protected:
    // The only override here: it redirects the inherited counting, so each count for this type
    // proves that an inherited step ran.
    const char* Name() const override { return "StepsFromItsBase"; }
};

// Covers a class that cannot be derived from, in case a way of creating or calling components
// relied on a derived type.
class FinalSteps final : public Behaviour {
public:
    template <class V> void Reflect(V&) {}

protected:
    void Start() override { Seen("FinalSteps", "Start"); }
    void FixedUpdate() override { Seen("FinalSteps", "FixedUpdate"); }
    void Update() override { Seen("FinalSteps", "Update"); }
    void LateUpdate() override { Seen("FinalSteps", "LateUpdate"); }
    void OnGUI() override { Seen("FinalSteps", "OnGUI"); }
};

// One step of its own: the others are Behaviour's.
class LateOnly : public Behaviour {
public:
    template <class V> void Reflect(V&) {}

protected:
    void LateUpdate() override { Seen("LateOnly", "LateUpdate"); }
};

} // namespace

// Makes the types known by name, which the "registry" way needs. A new test type that goes through
// Ways must be added here as well.
SPLITRAIL_COMPONENT(PublicSteps)
SPLITRAIL_COMPONENT(ProtectedSteps)
SPLITRAIL_COMPONENT(PrivateSteps)
SPLITRAIL_COMPONENT(StepsFromItsBase)
SPLITRAIL_COMPONENT(FinalSteps)
SPLITRAIL_COMPONENT(LateOnly)

namespace {

using Make = std::function<void(GameObject&, const std::string& type)>;

// The ways a behaviour comes to exist: by type, by registered name, built elsewhere and handed over, and
// as the copy of a template object.
template <class T> std::map<std::string, Make> Ways()
{
    // Every entry has the same signature so they can be looped over; only the registry uses the
    // type name, the others take the type from T.
    return {
        {"AddComponent<T>", [](GameObject& object, const std::string&) { object.AddComponent<T>(); }},
        {"registry", [](GameObject& object,
                        const std::string& type) { object.AddComponent(ComponentRegistry::Create(type)); }},
        {"handed over",
         [](GameObject& object, const std::string&) { object.AddComponent(std::make_unique<T>()); }},
        {"instantiated",
         [](GameObject& object, const std::string&) {
             // The template lives in a scene of its own that ends with this lambda, before any
             // frame is run. Its steps therefore never reach the counts, and the copy placed under
             // the object has to work without its original.
             Scene storage("Templates", false);
             GameObject& original = storage.CreateGameObject("Original");
             original.AddComponent<T>();
             Instantiate(original, &object.transform());
         }},
    };
}

class BehaviourStepsTest : public RuntimeTest {
protected:
    BehaviourStepsTest() { calls.clear(); }

    /// Each way of making a T, then one frame of one fixed step: every step of the type once.
    template <class T> void ExpectEveryStepOnceEachWay(const std::string& type)
    {
        // The object made for each round also carries the name of the way, and the trace adds the
        // type, so a failure tells which combination broke.
        for (const auto& [way, make] : Ways<T>()) {
            SCOPED_TRACE(type + " made by " + way);
            calls.clear();
            GameObject& object = GameObject::Create(way);
            make(object, type);
            // A single frame of 0.02 s contains one fixed step, which is why FixedUpdate is
            // expected once like the others. A longer frame could hold several.
            runtime.Frame(0.02f);
            for (const char* step : {"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}) {
                // Looking up a step that never ran inserts it with 0, so a missing call fails the
                // comparison rather than the lookup.
                EXPECT_EQ(calls[type + "." + step], 1) << step;
            }
            runtime.DestroyImmediate(object);
        }
    }
};

} // namespace

TEST_F(BehaviourStepsTest, EveryStepAClassDeclaresRunsWhateverItsAccessAndHoweverItWasMade)
{
    ExpectEveryStepOnceEachWay<PublicSteps>("PublicSteps");
    ExpectEveryStepOnceEachWay<ProtectedSteps>("ProtectedSteps");
    ExpectEveryStepOnceEachWay<PrivateSteps>("PrivateSteps");
    ExpectEveryStepOnceEachWay<StepsFromItsBase>("StepsFromItsBase");
    ExpectEveryStepOnceEachWay<FinalSteps>("FinalSteps");
}

TEST_F(BehaviourStepsTest, AStepOfItsOwnRunsBesideInheritedOnesEveryFrame)
{
    for (const auto& [way, make] : Ways<LateOnly>()) {
        SCOPED_TRACE(way);
        calls.clear();
        GameObject& object = GameObject::Create(way);
        make(object, "LateOnly");
        Frames(3);
        // Once for each of the three frames. The steps the class leaves to Behaviour are not
        // counted, since nothing reports them.
        EXPECT_EQ(calls["LateOnly.LateUpdate"], 3);
        runtime.DestroyImmediate(object);
    }
}
