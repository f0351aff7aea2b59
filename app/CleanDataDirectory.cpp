#include "app/CleanDataDirectory.hpp"

#include "platform/core/Application.hpp"
#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

using namespace Engine;

namespace {

enum class Claim { Ours, Foreign, Unusable };

// Makes `data` these runs' own: a new or empty directory gets the mark, one that has it stays theirs.
// `found` names what a foreign directory holds, or why an unusable one cannot be used.
Claim ClaimDirectory(const std::filesystem::path& data, std::string& found)
{
    std::error_code error;
    std::filesystem::create_directories(data, error);
    const std::filesystem::path mark = data / CleanDataDirectory::MarkName;
    std::filesystem::directory_iterator entries(data, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (entries->path().filename() == mark.filename()) {
            if (std::filesystem::is_regular_file(entries->symlink_status())) {
                return Claim::Ours;
            }
            found = mark.filename().string();
            return Claim::Foreign;
        }
        // The first name in order, so that the line is the same on every run.
        if (const std::string name = entries->path().filename().string(); found.empty() || name < found) {
            found = name;
        }
    }
    if (error) {
        found = error.message();
        return Claim::Unusable;
    }
    if (!found.empty()) {
        return Claim::Foreign;
    }
    std::ofstream out(mark, std::ios::binary | std::ios::trunc);
    out << "Made by splitrail's level table, replays and level tools: everything here is theirs to throw "
           "away.\n";
    if (!out.flush()) {
        found = "its mark could not be written";
        return Claim::Unusable;
    }
    return Claim::Ours;
}

} // namespace

std::unique_ptr<CleanDataDirectory> CleanDataDirectory::Open(const std::filesystem::path& dataDir)
{
    std::unique_ptr<CleanDataDirectory> clean(new CleanDataDirectory());
    std::filesystem::path data = dataDir;
    if (!data.empty()) {
        std::string found;
        const Claim claim = ClaimDirectory(data, found);
        if (claim == Claim::Foreign) {
            std::fprintf(stderr,
                         "splitrail: the data directory '%s' holds data these runs did not make ('%s'), a "
                         "player's perhaps: left as it is; give a new or empty directory, or none\n",
                         data.c_str(), found.c_str());
            return nullptr;
        }
        if (claim == Claim::Unusable) {
            std::fprintf(
                stderr,
                "splitrail: the data directory '%s' cannot keep the level progress: nothing to play\n",
                data.c_str());
            return nullptr;
        }
    }
    // What these runs write is theirs to throw away: waiting for the disk at every write buys nothing.
    DurableWrites::SetFlushesToDisk(false);
    if (data.empty()) {
        std::error_code error;
        const auto base = std::filesystem::temp_directory_path(error);
        if (!error) {
            data = base / fmt::format("splitrail-levels-{}", ::getpid());
            std::filesystem::create_directories(data, error);
        }
        if (error) {
            std::fprintf(stderr,
                         "splitrail: no usable temporary directory for a clean start (%s): give one with "
                         "--data-dir\n",
                         error.message().c_str());
            return nullptr;
        }
        clean->scratch_ = data;
    }
    Application::SetPersistentDataPath(data);
    // Without a store the progress never moves, and a run would play the first level over and over.
    if (!StoredSettings::Open(Application::PersistentDataPath() / StoredSettings::FileName)) {
        std::fprintf(stderr,
                     "splitrail: the data directory '%s' cannot keep the level progress: nothing to play\n",
                     data.c_str());
        return nullptr;
    }
    StoredSettings::DeleteAll();
    return clean;
}

CleanDataDirectory::~CleanDataDirectory()
{
    // The store keeps its file open until closed: close it before its directory goes.
    StoredSettings::Close();
    DurableWrites::SetFlushesToDisk(true);
    if (!scratch_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
}
