// LookSettings: the look of a group of levels, a settings asset under "settings/looks/" edited by hand:
//   {"sky": {"zenith": [r, g, b], "horizon": ..., "ground": ..., "sun": ..., "ambientSky": ...,
//            "sunDirection": [x, y, z]},
//    "materials": {"Rail": [r, g, b], "Wall": {"_Color": [...], "_EmissionColor": [...]}},
//    "scenery": [{"template": "prefabs/scenery/Pine", "spacing": 12, "side": [9, 30], "scale": [0.8, 1.4]}]}
// Any part may be left out (a sky colour left out, ambientGround too, is the clear day's; so is the sun's
// direction, towards the sun, which must stand above the horizon). Scenery stands on
// the ground beside the track, one piece each side every `spacing`, `side` off the curve, scaled within
// `scale` (curve units).
#pragma once

#include "platform/math/Color.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/render/Sky.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LookSettings {
    struct Scenery {
        std::string templateName;
        float spacing = 12;
        /// Nearest and farthest distance from the curve.
        Engine::Vector2 side{9, 30};
        Engine::Vector2 scale{1, 1};
    };
    /// Colour properties ("_Color", "_EmissionColor") a material of that name takes.
    struct Recolour {
        std::string material;
        std::vector<std::pair<std::string, Engine::Color>> colors;
    };

    Engine::SkyColors sky;
    std::vector<Recolour> materials;
    std::vector<Scenery> scenery;

    /// The settings asset `resourceName` ("settings/looks/Meadow.json"); nothing, with one error line
    /// naming the file and the field, when it does not describe a look.
    static std::optional<LookSettings> Load(std::string_view resourceName);
};
