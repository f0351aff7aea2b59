// One report to the publisher's analytics SDK: a game started (with the level number text) or a game
// finished (completion flag, score, level number text, extra properties). Stored as one JSON object per
// line, keys in the order the SDK takes the arguments, e.g.
//   {"event":"GameFinished","levelComplete":true,"score":0.0,"level":"12","properties":{}}
// A score that is not finite is written as null and read back as NaN.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

using AnalyticsProperties = std::map<std::string, std::string>;

struct AnalyticsReport {
    enum class Kind { GameStarted, GameFinished };

    Kind kind = Kind::GameStarted;
    std::string level;
    bool levelComplete = false;
    float score = 0;
    AnalyticsProperties properties;

    static AnalyticsReport Started(std::string level);
    static AnalyticsReport Finished(bool levelComplete, float score, std::string level,
                                    AnalyticsProperties properties = {});

    /// The JSON line, without its newline.
    std::string ToJsonLine() const;
    /// The report in a line written by ToJsonLine; nullopt for anything else.
    static std::optional<AnalyticsReport> FromJsonLine(std::string_view line);

    bool operator==(const AnalyticsReport&) const = default;
};

} // namespace Engine
