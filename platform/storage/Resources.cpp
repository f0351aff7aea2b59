#include "platform/storage/Resources.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/DurableFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <unordered_map>

namespace Engine {
namespace {

// Looks names up by std::string_view without making a string of each.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct AssetsState {
    std::mutex mutex;
    std::filesystem::path chosen;
    std::filesystem::path found;
    // Resolving a name walks every part of its path for links; the assets directory's own canonical form
    // and each name found inside it are kept instead, for as long as the directory stays the one in use.
    std::filesystem::path canonicalOf;
    std::filesystem::path canonicalRoot;
    std::unordered_map<std::string, std::filesystem::path, NameHash, std::equal_to<>> resolved;
    // The canonical form of each folder (relative to the assets) a name was looked up in, so that another
    // file there costs one look at the file itself rather than a walk of its whole path.
    std::unordered_map<std::string, std::filesystem::path, NameHash, std::equal_to<>> folders;
};

AssetsState& Assets()
{
    static AssetsState state;
    return state;
}

std::filesystem::path ExecutableDirectory()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::filesystem::current_path(error);
    }
    return executable.parent_path();
}

// Installed: "assets" beside the executable, or the install prefix's data folder reached from the
// executable's own folder (never an absolute path, so a moved prefix still works). In a build tree: the
// nearest "assets" with scenes in it above the executable; the build links the source tree's there.
std::filesystem::path FindDefaultAssets()
{
    const auto start = ExecutableDirectory();
    auto beside = start / "assets";
    const auto installed = (start / SPLITRAIL_ASSETS_FROM_BINDIR).lexically_normal();
    std::error_code error;
    for (const auto& candidate : {beside, installed}) {
        if (std::filesystem::is_directory(candidate, error)) {
            return candidate;
        }
    }
    for (auto directory = start; !directory.empty(); directory = directory.parent_path()) {
        if (std::filesystem::is_directory(directory / "assets" / "scenes", error)) {
            return directory / "assets";
        }
        if (directory == directory.parent_path()) {
            break;
        }
    }
    Log::Error("No assets directory found: looked for " + beside.string() + ", " + installed.string() +
               " and an assets folder with scenes above " + start.string() +
               "; name the directory with --assets DIR");
    return beside;
}

// Why the name itself is refused, before the file system is asked; empty when it is acceptable.
std::string RefusalOf(std::string_view name)
{
    if (name.empty()) {
        return "the name is empty";
    }
    if (name.find('\0') != std::string_view::npos) {
        return "the name holds a NUL character";
    }
    if (name.find('\\') != std::string_view::npos) {
        return "the name holds a backslash (parts are separated by '/')";
    }
    if (name.front() == '/') {
        return "absolute names are not resources";
    }
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..") {
            return "a name may not contain \"..\"";
        }
    }
    return {};
}

bool IsInside(const std::filesystem::path& file, const std::filesystem::path& root)
{
    return std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first == root.end();
}

std::string Quoted(std::string_view name)
{
    return "Resource \"" + std::string(name) + "\"";
}

// The canonical path of `root / name` (root canonical), from the canonical form of its folder, found once,
// and the file itself when that is no link; a name with "." or empty parts, or a link, takes the full walk.
std::filesystem::path Canonical(AssetsState& state, const std::filesystem::path& root, std::string_view name,
                                std::error_code& error)
{
    const std::filesystem::path relative(name);
    const auto leaf = relative.filename();
    if (leaf.empty() || leaf == "." || relative.lexically_normal() != relative) {
        return std::filesystem::canonical(root / relative, error);
    }
    const std::string folderName = relative.parent_path().string();
    std::filesystem::path folder;
    {
        std::lock_guard lock(state.mutex);
        if (const auto known = state.folders.find(folderName); known != state.folders.end()) {
            folder = known->second;
        }
    }
    if (folder.empty()) {
        folder = folderName.empty() ? root : std::filesystem::canonical(root / folderName, error);
        if (error) {
            return {};
        }
        std::lock_guard lock(state.mutex);
        if (state.canonicalRoot == root) {
            state.folders.insert_or_assign(folderName, folder);
        }
    }
    auto file = folder / leaf;
    const auto status = std::filesystem::symlink_status(file, error);
    if (error) {
        return {};
    }
    return status.type() == std::filesystem::file_type::symlink ? std::filesystem::canonical(file, error)
                                                                : file;
}

// The file for `name`, or why there is none, worded to follow the quoted name in a log line.
Resources::Lookup Look(std::string_view name, std::filesystem::path* found)
{
    using State = Resources::Lookup::State;
    if (auto refusal = RefusalOf(name); !refusal.empty()) {
        return {State::Refused, "refused: " + refusal};
    }
    std::error_code error;
    const auto assets = Resources::AssetsDirectory();
    auto& state = Assets();
    std::filesystem::path root;
    {
        std::lock_guard lock(state.mutex);
        if (state.canonicalOf != assets || state.canonicalRoot.empty()) {
            state.resolved.clear();
            state.folders.clear();
            state.canonicalRoot = std::filesystem::canonical(assets, error);
            state.canonicalOf = error ? std::filesystem::path() : assets;
        }
        root = state.canonicalRoot;
        // A name found before still stands while its file is a file (it may have been removed since).
        if (const auto known = state.resolved.find(name); known != state.resolved.end()) {
            if (std::filesystem::is_regular_file(known->second, error)) {
                *found = known->second;
                return {State::File, {}};
            }
            state.resolved.erase(known);
        }
    }
    if (root.empty()) {
        return {State::Missing, "not found in " + assets.string()};
    }
    const auto file = Canonical(state, root, name, error);
    if (error) {
        return {State::Missing, "not found in " + assets.string()};
    }
    if (!IsInside(file, root)) {
        return {State::Refused, "refused: it leads outside " + root.string()};
    }
    if (!std::filesystem::is_regular_file(file, error)) {
        return {State::NotAFile, "is not a file in " + root.string()};
    }
    std::lock_guard lock(state.mutex);
    if (state.canonicalRoot == root) {
        state.resolved.insert_or_assign(std::string(name), file);
    }
    *found = file;
    return {State::File, {}};
}

std::optional<std::filesystem::path> Resolve(std::string_view name, bool reportMissing)
{
    std::filesystem::path file;
    const Resources::Lookup lookup = Look(name, &file);
    if (lookup.state == Resources::Lookup::State::File) {
        return file;
    }
    if (reportMissing || lookup.state == Resources::Lookup::State::Refused) {
        Log::Error(Quoted(name) + " " + lookup.reason);
    }
    return std::nullopt;
}

} // namespace

void Resources::SetAssetsDirectory(std::filesystem::path directory)
{
    auto& state = Assets();
    std::lock_guard lock(state.mutex);
    state.chosen = std::move(directory);
    state.canonicalOf.clear();
}

std::filesystem::path Resources::AssetsDirectory()
{
    auto& state = Assets();
    std::lock_guard lock(state.mutex);
    if (!state.chosen.empty()) {
        return state.chosen;
    }
    if (state.found.empty()) {
        state.found = FindDefaultAssets();
    }
    return state.found;
}

std::optional<std::filesystem::path> Resources::ResolvePath(std::string_view name)
{
    return Resolve(name, true);
}

Resources::Lookup Resources::Find(std::string_view name)
{
    std::filesystem::path file;
    Lookup lookup = Look(name, &file);
    std::error_code error;
    if (const auto size = std::filesystem::file_size(file, error);
        lookup.state == Lookup::State::File && !error && size > MaxFileSize) {
        return {Lookup::State::TooBig, "holds " + std::to_string(size) + " bytes, more than the " +
                                           std::to_string(MaxFileSize) + " an asset may"};
    }
    return lookup;
}

bool Resources::Exists(std::string_view name)
{
    return Resolve(name, false).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view name)
{
    auto file = Resolve(name, true);
    if (!file) {
        return std::nullopt;
    }
    try {
        return DurableFile::Read(*file, MaxFileSize);
    } catch (const FileError& failure) {
        Log::Error(Quoted(name) + " could not be read: " + failure.Reason());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view name)
{
    auto text = LoadText(name);
    if (!text) {
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& error) {
        Log::Error(Quoted(name) + " is not valid JSON: " + error.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> Resources::LoadSettingsAsset(std::string_view name)
{
    return LoadJson("settings/" + std::string(name) + ".json");
}

} // namespace Engine
