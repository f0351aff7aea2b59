/// @class Engine::Resources
/// The application's packaged resources: files under one assets directory, loaded by a name relative to
/// it ("names/female.txt"). A name can never reach outside that directory: absolute names, ".." parts and
/// symbolic links that lead out are refused. Every failure is one error line naming the resource and an
/// empty result. The directory is found beside the executable unless the application or a test sets it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Resources {
public:
    /// The largest file read whole (a scene, a template, a settings asset, a name list): the shipped ones
    /// hold a few kilobytes, and anything this big is no asset of ours.
    static constexpr std::size_t MaxFileSize = 4 * 1024 * 1024;

    /// Uses `directory` as the assets directory from now on; an empty path returns to the default.
    static void SetAssetsDirectory(std::filesystem::path directory);
    /// The assets directory: the one set, else "assets" beside the executable, else the install
    /// prefix's "share/splitrail/assets", else the nearest "assets" holding "scenes" above the executable.
    static std::filesystem::path AssetsDirectory();

    /// The checked file for `name`, for loaders of their own; logs and returns nothing if refused or absent.
    static std::optional<std::filesystem::path> ResolvePath(std::string_view name);
    /// How `name` stands, without a log line: for readers that report the problem in their own words.
    struct Lookup {
        /// How the name stands: a file, missing, not a file, larger than MaxFileSize, or refused (outside
        /// the directory).
        enum class State { File, Missing, NotAFile, TooBig, Refused };
        /// How the name stands.
        State state;
        /// Empty for a file; else the reason as the log line gives it after the name.
        std::string reason;
    };
    /// How name stands, without a log line.
    static Lookup Find(std::string_view name);
    /// Whether `name` is an existing file inside the assets directory (a refused name is logged).
    static bool Exists(std::string_view name);
    /// The whole file, byte for byte (line breaks untouched); nothing, after one line, for a file larger
    /// than MaxFileSize.
    static std::optional<std::string> LoadText(std::string_view name);
    /// The JSON file of that name, or nothing (logged) when missing or malformed.
    static std::optional<nlohmann::json> LoadJson(std::string_view name);
    /// The settings asset `name`, kept as "settings/<name>.json".
    static std::optional<nlohmann::json> LoadSettingsAsset(std::string_view name);
};

} // namespace Engine
