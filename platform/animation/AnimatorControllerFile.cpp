/*
 * Reads a controller's JSON in two passes: the first checks the fields and copies them into plain
 * structs, the second makes the engine objects from those structs. Load drives both. Clips are
 * read before layers because ReadLayer checks a state's clip name against the clips already read.
 * The readers pass a place string down as they descend, extended by At, so that Refuse can name
 * the exact spot, such as layers[0].states[2].speed. Absent optional fields take defaults; unknown
 * fields and wrong types are refused with FormatError.
 */
#include "platform/animation/AnimatorControllerFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/storage/Resources.hpp"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Engine::AnimatorControllerFile {
namespace {

using Json = nlohmann::json;

struct ClipData {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<TransformCurve> curves;
};

struct StateData {
    std::string name;
    // Holds no value when the state has no clip or a null one; otherwise a name that ReadLayer has
    // found among the clips.
    std::optional<std::string> clip;
    float speed = 1;
};

struct LayerData {
    std::string name;
    std::vector<StateData> states;
};

[[noreturn]] void Refuse(const std::string& where, const std::string& reason)
{
    // With an empty place, as at the root of the file, the message is the reason alone, without a
    // leading colon.
    throw FormatError(where.empty() ? reason : where + ": " + reason);
}

// The root has no name, so no dot precedes its fields: "" and "clips" give "clips", while
// "clips[0]" and "length" give "clips[0].length".
std::string At(const std::string& where, std::string_view key)
{
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string At(const std::string& where, std::size_t index)
{
    return fmt::format("{}[{}]", where, index);
}

// Refuses a misspelt optional field, which would otherwise count as absent and silently take its
// default: "sped" would leave a state at speed 1. Callers check first that object is a JSON
// object.
void OnlyKeys(const Json& object, const std::string& where, std::initializer_list<std::string_view> keys)
{
    for (const auto& [key, value] : object.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            Refuse(where, fmt::format("unexpected field \"{}\"", key));
        }
    }
}

const Json& List(const Json& object, std::string_view key, const std::string& where)
{
    // Static because the function returns a reference: an absent list needs an array that outlives
    // the call. A list that is found is returned in place and lives as long as object.
    static const Json empty = Json::array();
    const auto found = object.find(key);
    if (found == object.end()) {
        return empty;
    }
    if (!found->is_array()) {
        Refuse(At(where, key), "expected a list");
    }
    return *found;
}

std::string Text(const Json& object, std::string_view key, const std::string& where)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string() || found->get<std::string>().empty()) {
        Refuse(At(where, key), "expected a name");
    }
    return found->get<std::string>();
}

float Number(const Json& object, std::string_view key, const std::string& where, float fallback)
{
    const auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    // Only an absent field gets the fallback; an explicit null is not a number and is refused.
    if (!found->is_number()) {
        Refuse(At(where, key), fmt::format("{} is not a number", found->dump()));
    }
    return found->get<float>();
}

std::vector<Vector3Key> Keys(const Json& curve, std::string_view key, const std::string& where)
{
    std::vector<Vector3Key> keys;
    const Json& list = List(curve, key, where);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        const std::string here = At(At(where, key), i);
        // The order of the tests matters: operator[] on a const JSON object requires the key to
        // exist, so contains comes before the lookup. A size of 2 with both keys present leaves no
        // room for a third field.
        const bool valid = item.is_object() && item.size() == 2 && item.contains("time") &&
                           item["time"].is_number() && item.contains("value") && item["value"].is_array() &&
                           item["value"].size() == 3 &&
                           std::all_of(item["value"].begin(), item["value"].end(),
                                       [](const Json& n) { return n.is_number(); });
        if (!valid) {
            Refuse(here, "expected {\"time\": seconds, \"value\": [x, y, z]}");
        }
        const Json& v = item["value"];
        keys.push_back(
            {item["time"].get<float>(), {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}});
    }
    return keys;
}

ClipData ReadClip(const Json& item, const std::string& where)
{
    if (!item.is_object()) {
        Refuse(where, "expected a clip object");
    }
    OnlyKeys(item, where, {"name", "length", "loop", "curves"});
    ClipData clip{Text(item, "name", where), Number(item, "length", where, 0.0f), false, {}};
    if (const auto loop = item.find("loop"); loop != item.end()) {
        if (!loop->is_boolean()) {
            Refuse(At(where, "loop"), "expected true or false");
        }
        clip.loop = loop->get<bool>();
    }
    const Json& curves = List(item, "curves", where);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::string here = At(At(where, "curves"), i);
        const Json& curve = curves[i];
        if (!curve.is_object()) {
            Refuse(here, "expected a curve object");
        }
        OnlyKeys(curve, here, {"path", "localPosition", "localEulerAngles"});
        const auto path = curve.find("path");
        if (path != curve.end() && !path->is_string()) {
            Refuse(At(here, "path"), "expected a child path");
        }
        // An absent path is stored as an empty string and an absent key list as an empty vector,
        // so a curve may give keys for only one of position and rotation.
        clip.curves.push_back({path != curve.end() ? path->get<std::string>() : std::string(),
                               Keys(curve, "localPosition", here), Keys(curve, "localEulerAngles", here)});
    }
    return clip;
}

LayerData ReadLayer(const Json& item, const std::string& where, const std::vector<ClipData>& clips)
{
    if (!item.is_object()) {
        Refuse(where, "expected a layer object");
    }
    OnlyKeys(item, where, {"name", "states"});
    LayerData layer{Text(item, "name", where), {}};
    const Json& states = List(item, "states", where);
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string here = At(At(where, "states"), i);
        const Json& state = states[i];
        if (!state.is_object()) {
            Refuse(here, "expected a state object");
        }
        OnlyKeys(state, here, {"name", "clip", "speed"});
        StateData data{Text(state, "name", here), std::nullopt, Number(state, "speed", here, 1.0f)};
        // A null clip counts as none, like an absent one. An empty string goes on to Text and is
        // refused there.
        if (state.contains("clip") && !state["clip"].is_null()) {
            data.clip = Text(state, "clip", here);
            const bool known = std::any_of(clips.begin(), clips.end(),
                                           [&](const ClipData& clip) { return clip.name == *data.clip; });
            if (!known) {
                Refuse(At(here, "clip"), fmt::format("no clip \"{}\" in this file", *data.clip));
            }
        }
        // AddState throws ArgumentError for a taken name, but by then clips and a controller
        // exist. Checked here, the duplicate is a FormatError that names its place. Only states of
        // this layer are compared.
        const bool taken = std::any_of(layer.states.begin(), layer.states.end(),
                                       [&](const StateData& other) { return other.name == data.name; });
        if (taken) {
            Refuse(At(here, "name"), fmt::format("a second state \"{}\" in this layer", data.name));
        }
        layer.states.push_back(std::move(data));
    }
    return layer;
}

} // namespace

AnimatorController& Load(std::string_view resourceName)
{
    const std::optional<Json> file = Resources::LoadJson(resourceName);
    if (!file || !file->is_object()) {
        throw FormatError("a controller file is a JSON object with \"clips\" and \"layers\"");
    }
    OnlyKeys(*file, "", {"clips", "layers"});
    std::vector<ClipData> clips;
    const Json& clipList = List(*file, "clips", "");
    for (std::size_t i = 0; i < clipList.size(); ++i) {
        clips.push_back(ReadClip(clipList[i], At("clips", i)));
    }
    std::vector<LayerData> layers;
    const Json& layerList = List(*file, "layers", "");
    for (std::size_t i = 0; i < layerList.size(); ++i) {
        layers.push_back(ReadLayer(layerList[i], At("layers", i), clips));
    }

    // Built only once the whole file is read, so a refused file leaves nothing behind.
    std::vector<AnimationClip*> made;
    // made[c] is the object built from clips[c], and the search below relies on both keeping this
    // order. Only the curves are moved out, so the names remain for that search.
    for (ClipData& data : clips) {
        AnimationClip& clip = AnimationClip::Create(data.name, data.length, data.loop);
        for (TransformCurve& curve : data.curves) {
            clip.AddCurve(std::move(curve));
        }
        made.push_back(&clip);
    }
    // The stem drops folder and extension: "animations/Legs.json" gives "Legs".
    AnimatorController& controller =
        AnimatorController::Create(std::filesystem::path(resourceName).stem().string());
    for (const LayerData& layer : layers) {
        const int index = controller.AddLayer(layer.name);
        for (const StateData& state : layer.states) {
            // Stays null for a state without a clip, since the loop condition then fails at once.
            // With two clips of one name, the first is used.
            AnimationClip* clip = nullptr;
            for (std::size_t c = 0; state.clip && c < clips.size(); ++c) {
                if (clips[c].name == *state.clip) {
                    clip = made[c];
                    break;
                }
            }
            controller.AddState(index, state.name, clip, state.speed);
        }
    }
    return controller;
}

} // namespace Engine::AnimatorControllerFile
