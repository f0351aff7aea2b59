#include "app/CleanDataDirectory.hpp"

#include "platform/core/Application.hpp"
#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <system_error>
#include <unistd.h>

using namespace Engine;

std::unique_ptr<CleanDataDirectory> CleanDataDirectory::Open(const std::filesystem::path& dataDir)
{
    std::unique_ptr<CleanDataDirectory> clean(new CleanDataDirectory());
    // What these runs write is theirs to throw away: waiting for the disk at every write buys nothing.
    DurableWrites::SetFlushesToDisk(false);
    std::filesystem::path data = dataDir;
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
