/// @class Engine::WebStorage
/// WebStorage: keeps the page's lasting data folder (stored settings, save files, analytics) across
/// reloads. The page's script mounts the folder, DataDirectory, on the browser's IndexedDB before main runs
/// and fills it from there; in between, files live in memory. After every durable write under the folder,
/// Written asks the script to copy the whole folder out in one IndexedDB transaction (one at a time, the
/// latest state last), so a reload finds the folder as some completed write left it: the old state or
/// the new, never a mix.
#pragma once

#include "platform/storage/DurableWrites.hpp"

#include <filesystem>

namespace Engine {

class WebStorage final : public DurableWriteListener {
public:
    /// Where page.js mounts the lasting folder; the persistent data path of the page.
    static constexpr const char* DataDirectory = "/data";

    void Written(const std::filesystem::path& file) override;
};

} // namespace Engine
