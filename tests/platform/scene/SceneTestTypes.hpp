// Component types for the scene data tests: one of every reflected field kind, a listener target and a
// component that is deliberately not registered. Registering the same type again from another test file
// is harmless, so each test file includes this header as it is.
#pragma once

#include "platform/core/Errors.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/AssetStore.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/ResourceTypes.hpp"
#include "platform/storage/Resources.hpp"

#include <memory>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// An engine object outside every scene, loaded from a text resource; the text "bad" is refused.
class SceneTestAsset : public Engine::Object {
public:
    std::string text;

    static Engine::Object& Load(std::string_view name)
    {
        // If LoadText yields nothing, the text is empty and the asset is still made. The exception
        // comes before Keep, so the unique_ptr frees a refused asset; an accepted one passes to
        // the AssetStore, on which the returned reference relies.
        auto asset = std::make_unique<SceneTestAsset>();
        asset->text = Engine::Resources::LoadText(name).value_or("");
        if (asset->text == "bad") {
            throw Engine::FormatError("not a skin");
        }
        return Engine::AssetStore::Current().Keep(std::move(asset));
    }
};
// Its initialiser does the registering, before the tests run. Being inline, it is one variable
// however many test files include this header.
inline const bool sceneTestAssetLoader =
    Engine::ResourceTypes::Register<SceneTestAsset>(&SceneTestAsset::Load);

enum class SceneTestMode { Idle, Running, Done };
// The argument's value is not used; its type picks the overload. The names stand in the order of
// the enumerators, so keep both lists in step.
constexpr std::array<std::string_view, 3> EnumNames(SceneTestMode)
{
    return {"Idle", "Running", "Done"};
}
// Has no EnumNames, and its values 1 and 7 leave gaps, so they cannot serve as indexes into a
// list.
enum class SceneTestLevel { Low = 1, High = 7 };

// A plain struct with its own Reflect, which a runner holds both singly and in a list.
struct SceneTestLegs {
    float spread = 0.5f;
    std::vector<Engine::Vector3> points;
    Engine::Ref<Engine::Transform> foot;

    // One listing serves any visitor: each member goes in by name and by reference, so a visitor
    // can read or write it.
    template <class V> void Reflect(V& v)
    {
        v("spread", spread);
        v("points", points);
        v("foot", foot);
    }
};

// Offers the fields that the tests' JSON fills in, and notes in Awake what was ready at that
// moment. The names given in Reflect are the keys of the scene files, so renaming one breaks the
// JSON in the tests.
class SceneTestRunner : public Engine::Behaviour {
public:
    bool flag = false;
    int count = 0;
    float speed = 1.5f;
    double precise = 0;
    // A reload test counts on this default: it sets another label and expects this one back.
    std::string label = "runner";
    SceneTestMode mode = SceneTestMode::Idle;
    SceneTestLevel level = SceneTestLevel::Low;
    Engine::Vector2 size;
    Engine::Vector3 offset;
    Engine::Vector4 weights;
    Engine::Quaternion turn;
    Engine::Color tint = Engine::Color::White();
    Engine::ResourceName mesh;
    Engine::Ref<SceneTestAsset> skin;
    Engine::Ref<Engine::GameObject> target;
    Engine::Ref<SceneTestRunner> partner;
    Engine::Ref<Engine::Transform> anchor;
    Engine::Ref<Engine::GameObject> levelTemplate;
    std::vector<int> numbers;
    std::vector<Engine::Ref<Engine::GameObject>> links;
    SceneTestLegs legs;
    std::vector<SceneTestLegs> spare;
    Engine::SceneEvent<> OnTap;
    Engine::SceneEvent<float> OnValue;

    // Not reflected: what the test reads back.
    int taps = 0;
    float lastValue = 0;
    int awakes = 0;
    bool partnerSetAtAwake = false;
    // -1 means that Awake has not run, as opposed to 0 for an object without children.
    int childrenAtAwake = -1;

    void Tap() { ++taps; }
    void Value(float value) { lastValue = value; }

    template <class V> void Reflect(V& v)
    {
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("precise", precise);
        v("label", label);
        v("mode", mode);
        v("level", level);
        v("size", size);
        v("offset", offset);
        v("weights", weights);
        v("turn", turn);
        v("tint", tint);
        v("mesh", mesh);
        v("skin", skin);
        v("target", target);
        v("partner", partner);
        v("anchor", anchor);
        v("levelTemplate", levelTemplate);
        v("numbers", numbers);
        v("links", links);
        v("legs", legs);
        v("spare", spare);
        v("OnTap", OnTap);
        v("OnValue", OnValue);
        // These go in as Transient, apart from the fields above: they are the state of a run and
        // not scene data.
        v.Transient("taps", taps);
        v.Transient("lastValue", lastValue);
        v.Transient("awakes", awakes);
        v.Transient("partnerSetAtAwake", partnerSetAtAwake);
        v.Transient("childrenAtAwake", childrenAtAwake);
        // One method without an argument and one with a float, matching OnTap and OnValue.
        v.Method("Tap", &SceneTestRunner::Tap);
        v.Method("Value", &SceneTestRunner::Value);
    }

    // One count shared by all runners in the process. Nothing here resets it, so compare it with a
    // value taken beforehand.
    static int& TotalAwakes()
    {
        static int total = 0;
        return total;
    }

protected:
    // Records whether the partner reference was already bound and how many children were attached,
    // so waking objects before they are complete would show up here.
    void Awake() override
    {
        ++awakes;
        ++TotalAwakes();
        partnerSetAtAwake = static_cast<bool>(partner);
        childrenAtAwake = transform().ChildCount();
    }
};

// A plain component (no enabled flag) that other objects point at and send events to.
class SceneTestTarget : public Engine::Component {
public:
    int hits = 0;
    std::string note;
    // A reference to the base class, so it can hold a GameObject, a component or an asset.
    Engine::Ref<Engine::Object> anything;
    // Runners the scene holds when this one wakes up.
    int runnersAtAwake = -1;

    void Hit() { ++hits; }

    template <class V> void Reflect(V& v)
    {
        v("note", note);
        v("anything", anything);
        v.Transient("hits", hits);
        v.Transient("runnersAtAwake", runnersAtAwake);
        v.Method("Hit", &SceneTestTarget::Hit);
    }

protected:
    void Awake() override
    {
        // Searches the whole scene, so the count shows whether runners on other objects were
        // already there when this one woke.
        runnersAtAwake =
            static_cast<int>(gameObject().GetScene().FindObjectsByType<SceneTestRunner>().size());
    }
};

// Has a Reflect like the other components, but no SPLITRAIL_COMPONENT line below.
class SceneTestUnregistered : public Engine::Component {
public:
    template <class V> void Reflect(V&) {}
};

SPLITRAIL_COMPONENT(SceneTestRunner)
SPLITRAIL_COMPONENT(SceneTestTarget)
