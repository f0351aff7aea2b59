/*
 * Reads a look from its JSON asset, all or nothing. Load walks the top-level keys and hands each
 * part to its own reader, which checks a value's shape before converting it. A reader that meets a
 * bad value or an unknown key throws BadField with the path of the field, and Load turns that into
 * one log line and an empty result. Keys that are left out keep the defaults of the structs being
 * filled.
 */
#include "game/LookSettings.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/Resources.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

using namespace Engine;
using Json = nlohmann::json;

namespace {

/// A field that does not read: where it is and what was wrong.
struct BadField : std::runtime_error {
    // The reason travels as what() and the path separately, such as "scenery[2].side", so Load can
    // name both in its message.
    BadField(const std::string& name, const std::string& why) : std::runtime_error(why), field(name) {}
    std::string field;
};

Color ReadColor(const Json& value, const std::string& field)
{
    const bool numbers = value.is_array() && (value.size() == 3 || value.size() == 4) &&
                         std::all_of(value.begin(), value.end(), [](const Json& n) { return n.is_number(); });
    if (!numbers) {
        throw BadField(field,
                       fmt::format("{} is no colour, expected [r, g, b] or [r, g, b, a]", value.dump()));
    }
    // Three numbers make an opaque colour: [1, 0.5, 0] gets alpha 1. The components are not
    // limited to 0..1, so brighter values pass through unchanged.
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.0f};
}

/// Two numbers, the first no greater than the second, neither below `least`.
Vector2 ReadRange(const Json& value, const std::string& field, float least)
{
    const bool numbers =
        value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number();
    // The shape test must come first: get<float> on something that is not a number throws the JSON
    // library's own exception, which Load does not catch. Equal ends are accepted, so [2, 2] is a
    // fixed value.
    if (!numbers || value[0].get<float>() > value[1].get<float>() || value[0].get<float>() < least) {
        throw BadField(field, fmt::format("{} is no range, expected [low, high] with {} <= low <= high",
                                          value.dump(), least));
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

// Returns the reference it was given, so callers can loop over items() of the result without
// copying; the document held by Load outlives those loops.
const Json& ObjectAt(const Json& value, const std::string& field)
{
    if (!value.is_object()) {
        throw BadField(field, fmt::format("{} is not an object", value.dump()));
    }
    return value;
}

/// Towards the sun: three numbers, above the horizon (a sun below it would light the track from beneath).
Vector3 ReadSunDirection(const Json& value, const std::string& field)
{
    const bool numbers = value.is_array() && value.size() == 3 &&
                         std::all_of(value.begin(), value.end(), [](const Json& n) { return n.is_number(); });
    const Vector3 direction =
        numbers ? Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>())
                : Vector3::Zero();
    // Compares height with length, so the limit is an angle of about 3 degrees whatever the
    // vector's scale: [3, 4, 0] has length 5 and needs y above 0.25. A zero vector fails too, as 0
    // <= 0, which keeps Normalized() from ever getting one.
    if (!numbers || direction.y <= 0.05f * direction.Magnitude()) {
        throw BadField(field,
                       fmt::format("{} is no direction towards the sun, expected [x, y, z] with y above 0 "
                                   "(the sun above the horizon)",
                                   value.dump()));
    }
    return direction.Normalized();
}

void ReadSky(const Json& sky, SkyColors& colors)
{
    // Runs parallel to `names` below: a name's index picks its slot, so "ground" at index 2 writes
    // colors.ground. A new colour must be added at the same position in both.
    Color* const slots[] = {&colors.zenith, &colors.horizon,    &colors.ground,
                            &colors.sun,    &colors.ambientSky, &colors.ambientGround};
    constexpr const char* names[] = {"zenith", "horizon", "ground", "sun", "ambientSky", "ambientGround"};
    for (const auto& [key, value] : ObjectAt(sky, "sky").items()) {
        if (key == "sunDirection") {
            colors.sunDirection = ReadSunDirection(value, "sky." + key);
            continue;
        }
        // The key is a std::string, so this compares text and not pointers.
        const auto known = std::find(std::begin(names), std::end(names), key);
        if (known == std::end(names)) {
            throw BadField("sky." + key, "unknown sky colour (zenith, horizon, ground, sun, ambientSky, "
                                         "ambientGround) or sunDirection");
        }
        *slots[known - std::begin(names)] = ReadColor(value, "sky." + key);
    }
}

LookSettings::Recolour ReadRecolour(const std::string& material, const Json& value)
{
    const std::string field = "materials." + material;
    LookSettings::Recolour recolour{material, {}};
    if (value.is_array()) {
        // A bare list is short for the one property "_Color"; an empty list also comes here and is
        // refused by ReadColor.
        recolour.colors.emplace_back("_Color", ReadColor(value, field));
        return recolour;
    }
    if (!value.is_object()) {
        throw BadField(field, fmt::format("{} is neither a colour nor colours by property", value.dump()));
    }
    for (const auto& [property, colour] : value.items()) {
        // Property names are taken as written, without a check against a known set. An empty
        // object gives a recolour with no colours.
        recolour.colors.emplace_back(property, ReadColor(colour, fmt::format("{}.{}", field, property)));
    }
    return recolour;
}

LookSettings::Scenery ReadScenery(const Json& value, std::size_t index)
{
    const std::string where = fmt::format("scenery[{}]", index);
    LookSettings::Scenery scenery;
    for (const auto& [key, item] : ObjectAt(value, where).items()) {
        const std::string field = fmt::format("{}.{}", where, key);
        if (key == "template") {
            if (!item.is_string() || item.get<std::string>().empty()) {
                throw BadField(field, "expected the name of a template");
            }
            scenery.templateName = item.get<std::string>();
        } else if (key == "spacing") {
            if (!item.is_number() || item.get<float>() < 1) {
                throw BadField(field,
                               fmt::format("{} is no spacing, expected a number of at least 1", item.dump()));
            }
            scenery.spacing = item.get<float>();
        } else if (key == "side") {
            // A piece may stand at distance 0 from the curve, but the scale below starts at 0.01,
            // so it is never zero or negative.
            scenery.side = ReadRange(item, field, 0);
        } else if (key == "scale") {
            scenery.scale = ReadRange(item, field, 0.01f);
        } else {
            throw BadField(field, "unknown field (template, spacing, side, scale)");
        }
    }
    // Checked after the loop because keys may be missing or come in any order. The template is the
    // only required field; the others have defaults.
    if (scenery.templateName.empty()) {
        throw BadField(where + ".template", "missing");
    }
    return scenery;
}

} // namespace

std::optional<LookSettings> LookSettings::Load(std::string_view resourceName)
{
    const std::optional<Json> file = Resources::LoadJson(resourceName);
    if (!file) {
        // Resources named the file and the reason.
        return std::nullopt;
    }
    try {
        // Filled locally and returned only at the end, so a field that fails late discards
        // everything read before it. An empty object is valid and gives the default look.
        LookSettings look;
        for (const auto& [key, value] : ObjectAt(*file, "the file").items()) {
            if (key == "sky") {
                ReadSky(value, look.sky);
            } else if (key == "materials") {
                // The JSON library's default object keeps its keys sorted, so the materials arrive
                // in name order and not in file order.
                for (const auto& [material, colours] : ObjectAt(value, key).items()) {
                    look.materials.push_back(ReadRecolour(material, colours));
                }
            } else if (key == "scenery") {
                if (!value.is_array()) {
                    throw BadField(key, "expected a list");
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    look.scenery.push_back(ReadScenery(value[i], i));
                }
            } else {
                throw BadField(key, "unknown field (sky, materials, scenery)");
            }
        }
        return look;
    } catch (const BadField& bad) {
        // The first bad field ends the reading, so a file with several mistakes reports them one
        // load at a time.
        Log::Error(fmt::format("Level look '{}': field '{}': {}", resourceName, bad.field, bad.what()));
        return std::nullopt;
    }
}
