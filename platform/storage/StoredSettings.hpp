/// @class Engine::StoredSettings
/// The persistent key-value store of integers and texts that survives restarts (the level counter lives
/// here). One SQLite file, "settings.sqlite" in the persistent data directory, opened on first use; one row
/// a key. Every write is on disk when the call returns. Failures never reach the caller and never cost what
/// is stored: a corrupt file is kept aside and replaced by a fresh one; a file that cannot be written (a
/// full or read-only disk, a lock held by another process) is still read; any other failure is an error
/// line and a default result. Each cause is one line while the store stays open, however many calls it
/// fails.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

class StoredSettings {
public:
    /// The file name inside the persistent data directory.
    static constexpr std::string_view FileName = "settings.sqlite";

    /// The integer stored under `key`, or `defaultValue` when absent or not an integer.
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// Stores an integer under the key.
    static void SetInt(std::string_view key, int value);
    /// Replaces the integer under `key` by `change(current)`, `current` being what GetInt(key,
    /// defaultValue) reads, in one write transaction: another process sharing the file waits for it and
    /// never writes in between, so neither change is lost. Returns the value stored afterwards (`current`
    /// when the write failed).
    static int UpdateInt(std::string_view key, int defaultValue, const std::function<int(int)>& change);
    /// The text stored under `key`, or `defaultValue` when absent or not a text.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// Stores a text under the key.
    static void SetString(std::string_view key, std::string_view value);
    /// Whether a value is stored under the key.
    static bool HasKey(std::string_view key);
    /// Deletes the key's value.
    static void DeleteKey(std::string_view key);
    /// Deletes every stored value.
    static void DeleteAll();

    /// Opens (creating it if needed) the store at `file` instead, whatever bytes it holds; false when it
    /// cannot be used even for reading.
    static bool Open(const std::filesystem::path& file);
    /// Closes the store; the next call opens it again in the then-current persistent data directory.
    static void Close();
    /// The file in use; empty while none is open.
    static std::filesystem::path Path();
};

} // namespace Engine
