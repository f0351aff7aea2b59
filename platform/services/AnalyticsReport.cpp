/*
 * Turns a report into one line of JSON and back. Started and Finished fill the fields that belong
 * to their kind, ToJsonLine writes only those fields, and FromJsonLine checks presence and type
 * before rebuilding the report through the same two functions. Writer and reader share the two
 * event names, so changing one makes lines already stored unreadable.
 */
#include "platform/services/AnalyticsReport.hpp"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace Engine {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* StartedName = "GameStarted";
constexpr const char* FinishedName = "GameFinished";

// The shortest decimal that reads back as the same float, so 0.1f is written 0.1, not 0.100000001.
Json ScoreJson(float score)
{
    // JSON has no NaN or infinity, so the sign of an infinite score is lost here.
    if (!std::isfinite(score)) {
        return nullptr;
    }
    // Widening the float directly would expose its rounding error. Going through text, 0.1f
    // becomes "0.1" and then the double 0.1.
    return std::stod(fmt::format("{}", score));
}

} // namespace

AnalyticsReport AnalyticsReport::Started(std::string level)
{
    AnalyticsReport report;
    report.kind = Kind::GameStarted;
    report.level = std::move(level);
    return report;
}

AnalyticsReport AnalyticsReport::Finished(bool levelComplete, float score, std::string level,
                                          AnalyticsProperties properties)
{
    AnalyticsReport report;
    report.kind = Kind::GameFinished;
    report.levelComplete = levelComplete;
    report.score = score;
    report.level = std::move(level);
    report.properties = std::move(properties);
    return report;
}

std::string AnalyticsReport::ToJsonLine() const
{
    Json line = Json::object();
    if (kind == Kind::GameStarted) {
        line["event"] = StartedName;
        line["level"] = level;
    } else {
        line["event"] = FinishedName;
        line["levelComplete"] = levelComplete;
        line["score"] = ScoreJson(score);
        line["level"] = level;
        // Made even when there are no properties, because FromJsonLine refuses a finished report
        // without this object.
        line["properties"] = Json::object();
        for (const auto& [key, value] : properties) {
            line["properties"][key] = value;
        }
    }
    // Invalid UTF-8 in a level or property is replaced rather than refused: a report is never lost.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<AnalyticsReport> AnalyticsReport::FromJsonLine(std::string_view text)
{
    // With exceptions off, malformed text gives a discarded value, which is_object rejects. Each
    // contains check must precede its lookup, since operator[] on a const object requires the key
    // to exist.
    const Json line = Json::parse(text, nullptr, false);
    if (!line.is_object() || !line.contains("event") || !line["event"].is_string() ||
        !line.contains("level") || !line["level"].is_string()) {
        return std::nullopt;
    }
    const std::string event = line["event"].get<std::string>();
    if (event == StartedName) {
        return Started(line["level"].get<std::string>());
    }
    if (event != FinishedName || !line.contains("levelComplete") || !line["levelComplete"].is_boolean() ||
        !line.contains("score") || !(line["score"].is_number() || line["score"].is_null()) ||
        !line.contains("properties") || !line["properties"].is_object()) {
        return std::nullopt;
    }
    AnalyticsProperties properties;
    for (const auto& [key, value] : line["properties"].items()) {
        if (!value.is_string()) {
            return std::nullopt;
        }
        properties[key] = value.get<std::string>();
    }
    // A NaN score makes the parsed report unequal even to itself under the defaulted comparison.
    const float score = line["score"].is_null() ? std::numeric_limits<float>::quiet_NaN()
                                                : static_cast<float>(line["score"].get<double>());
    return Finished(line["levelComplete"].get<bool>(), score, line["level"].get<std::string>(),
                    std::move(properties));
}

} // namespace Engine
